/*
 * Writes the cases as a JSON array into a temporary file and has python3 validate each payload
 * against one $defs entry of the schema, chosen by pointing the schema's top-level $ref at it. The
 * script prints only the cases whose outcome differs from the expected one, so empty stdout means
 * the validator agrees. A timeout or a nonzero exit returns python's error text instead.
 */
#include "support/SchemaCheck.h"

#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

namespace rufana::test {

QString schemaProblems(const QJsonArray& cases)
{
    const QString schema = fixture("../../docs/mqtt/rufana-v1.schema.json");
    QTemporaryDir dir;
    const QString casesFile = dir.filePath("cases.json");
    writeAll(casesFile, QJsonDocument(cases).toJson());
    const char* script = R"(
import json, sys, jsonschema
schema = json.load(open(sys.argv[1]))
for name, payload, valid in json.load(open(sys.argv[2])):
    s = dict(schema); s["$ref"] = "#/$defs/" + name
    errors = list(jsonschema.Draft202012Validator(s).iter_errors(json.loads(payload)))
    if bool(errors) == valid:
        print(name, payload, [e.message for e in errors])
)";
    QProcess python;
    python.start("python3", {"-c", script, schema, casesFile});
    if (!python.waitForFinished(kRealTimeWaitMs) || python.exitCode() != 0)
        return "validator failed: " + QString::fromUtf8(python.readAllStandardError());
    return QString::fromUtf8(python.readAllStandardOutput());
}

} // namespace rufana::test
