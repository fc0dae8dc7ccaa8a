#pragma once

#include <QString>

namespace rufana {

// The keys of the main window that show a transmission running: the send key lblTXEIN, lblFMS and the tone-call keys cmd1/cmd2.
class TransmitKeysView
{
public:
    virtual ~TransmitKeysView() = default;
};

} // namespace rufana
