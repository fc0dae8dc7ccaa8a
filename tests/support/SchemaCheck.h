#pragma once

#include <QJsonArray>
#include <QString>

namespace rufana::test {

// The alarm network's JSON schema in the repository, checked by an
// independent validator (python3-jsonschema): each case is [definition,
// payload, must it pass]. Returns the cases where the validator disagrees,
// empty when none.
QString schemaProblems(const QJsonArray& cases);

} // namespace rufana::test
