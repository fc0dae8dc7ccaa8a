#pragma once

#include <stdexcept>
#include <string>

namespace rufana {

// A run-time failure told to the operator as it stands: what the station was
// doing, as a German sentence ("Die Einstellungen konnten nicht gespeichert
// werden"), and the system's reason, both UTF-8. A handler that cannot go on
// throws it; the event loop's guard shows both and the loop goes on.
class OperationError : public std::runtime_error
{
public:
    OperationError(std::string operation, std::string reason)
        : std::runtime_error(operation + ": " + reason), m_operation(std::move(operation)),
          m_reason(std::move(reason))
    {
    }

    const std::string& operation() const { return m_operation; }
    const std::string& reason() const { return m_reason; }

private:
    std::string m_operation;
    std::string m_reason;
};

} // namespace rufana
