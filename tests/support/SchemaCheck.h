#pragma once

#include <QJsonArray>
#include <QString>

namespace rufana::test {

// The alarm network's schema in the repository (docs/mqtt/rufana-v1.schema.json),
// checked by an independent validator (python3-jsonschema): each case is
// [definition, payload, must it pass]. Empty when the validator agrees with
// every case; otherwise the cases where it does not, or why it failed.
QString schemaProblems(const QJsonArray& cases);

} // namespace rufana::test
