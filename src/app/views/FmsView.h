#pragma once

#include <QString>

namespace rufana {

// The fields of the FMS row, in the order they stand in the window and in
// the telegram: BOS, Land, Ort (2), Fahrzeug (4), status or command,
// direction letter and TKI (ed3..ed13).
enum class FmsField
{
    Bos,
    Land,
    Place1,
    Place2,
    Vehicle1,
    Vehicle2,
    Vehicle3,
    Vehicle4,
    Status,
    Direction,
    Tki,
};
inline constexpr int kFmsFieldCount = 11;

// The pop-up fields that take a whole number at once: the vehicle (ed14,
// four characters) and the place (ed15, two).
enum class FmsPopup
{
    Vehicle,
    Place,
};

// The FMS row of the main window: the identifier fields with their steppers
// and pop-ups, the short-text key cmdKT and the boxes chk3 (construction
// stage 2) and chk4 (keypad shown). The send key lblFMS is TransmitKeysView's.
class FmsView
{
public:
    virtual ~FmsView() = default;

    virtual void showField(FmsField field, const QString& text) = 0;
    // Shows the pop-up with its sample text selected, ready to be typed over.
    virtual void openPopup(FmsPopup popup, const QString& sample) = 0;
    virtual void showPopupText(FmsPopup popup, const QString& text) = 0;
    virtual void closePopup(FmsPopup popup) = 0;

    virtual void setShortTextKeyEnabled(bool enabled) = 0;
    virtual void setStageChecked(bool checked) = 0;
    virtual void setKeypadChecked(bool checked) = 0;
};

} // namespace rufana
