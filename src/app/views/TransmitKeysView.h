#pragma once

#include <QString>

namespace rufana {

// The keys of the main window that show a transmission running: the send key
// lblTXEIN, lblFMS and the tone-call keys cmd1/cmd2. A pressed key label is
// sunken with a spring-green face; released it returns to the button face.
class TransmitKeysView
{
public:
    virtual ~TransmitKeysView() = default;

    // lblTXEIN: pressed while a five-tone call or tone call is prepared and on
    // air (the FMS send waits for it).
    virtual void setSendKeyPressed(bool pressed) = 0;
    virtual bool isSendKeyPressed() const = 0;
    // lblFMS: pressed while an FMS telegram or short text goes out.
    virtual void setFmsKeyPressed(bool pressed) = 0;
    // cmd1 (n = 1) and cmd2 (n = 2): held down while their tone call is on.
    virtual void setToneCallKeyDown(int n, bool down) = 0;
};

} // namespace rufana
