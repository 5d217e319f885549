#pragma once
// The controls of an I/O page (RUNA or DOMA) on the main window: its inner
// tab strip with the input, output, display and keyboard frames, and on a
// RUNA also encoder, backlight and beep. The page lays out, names its
// controls as the panel calls them, and hands every gesture to the page
// logic or queues the gesture's board action.
#include <QWidget>

#include <array>
#include <vector>

#include "models/IOBoardView.h"
#include "pages/IOPageLogic.h"

class CDisplayLCD;
class PageHost;
class CNumericTextBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class VukLed;

namespace iopage {

// The numeric fields of the page: the box they feed, the control's field
// name, the caption beside it, the range and the text they start with.
struct NumericField {
    IOBoardView::Box box;
    const char* field;
    const char* caption;
    const char* minText;
    const char* maxText;
    const char* startText;
};
inline constexpr NumericField kNumericFields[] = {
    {IOBoardView::Box::PulsesT1Value, "_PulsesT1Value", " Time 1 (msec.) ", "1", "65535", "1"},
    {IOBoardView::Box::PulsesT2Value, "_PulsesT2Value", " Time 2 (msec.) ", "1", "65535", "1"},
    {IOBoardView::Box::PulsesCountValue, "_PulsesCountValue", " Number of pulses ", "0", "255", "0"},
    // 45000 above the lowest 32-bit value, as the board's own bound.
    {IOBoardView::Box::EncoderPositionValue, "_EncoderPositionValue", " Set position ", "-2147438648", "+2147483647", "0"},
};

}  // namespace iopage

class IOPage : public QWidget {
public:
    IOPage(IOPageLogic& logic, PageHost& host, QWidget* parent);

    // The load-time set-up: the numeric fields, the channel list, the LCD box.
    void InitFields();
    void FillLists();
    void InitDisplay();

    IOPageLogic& logic() { return logic_; }
    // The inner tab strip on its first tab.
    void showFirstTab();

    // The controls, for the page's view.
    std::vector<VukLed*>& leds(IOBoardView::Led led);
    std::vector<QLineEdit*>& texts(IOBoardView::Text text);
    std::vector<QLabel*>& labels(IOBoardView::Label label);
    CNumericTextBox* box(IOBoardView::Box box) const { return boxes_[static_cast<int>(box)]; }
    std::vector<QRadioButton*>& options(IOBoardView::Option option);
    QSlider* slider(IOBoardView::Slider slider) const;
    QComboBox* outputID() const { return outputID_; }
    QPlainTextEdit* lcdBox() const { return lcdBox_; }
    CDisplayLCD* lcd() const { return lcd_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString name(const char* prefix, const char* field) const;
    QString name(const char* prefix, const char* field, int index) const;
    void post(IOAction action);
    void toggleMaskLed(int k);

    QWidget* buildInputs();
    QWidget* buildOutputs();
    QWidget* buildSingleChannel();
    QWidget* buildEncoder();
    QWidget* buildKeyboard();
    QWidget* buildDisplay();
    QWidget* buildBacklight();
    QWidget* buildBeep();
    QLineEdit* numericField(IOBoardView::Box box, const char* field);

    bool outputNameKey(QLineEdit* edit, int k, QEvent* event);
    bool inputNameKey(QLineEdit* edit, QEvent* event);

    IOPageLogic& logic_;
    PageHost& host_;
    const IOPageLayout& layout_;
    QTabWidget* tabs_ = nullptr;
    std::array<std::vector<VukLed*>, 4> leds_;
    std::array<std::vector<QLineEdit*>, 4> texts_;
    std::array<std::vector<QLabel*>, 3> labels_;
    std::array<QLineEdit*, 4> fields_{};
    std::array<CNumericTextBox*, 4> boxes_{};
    std::array<std::vector<QRadioButton*>, 2> options_;
    QSlider* sldBacklight_ = nullptr;
    QSlider* sldBuzzer_ = nullptr;
    QComboBox* outputID_ = nullptr;
    QPlainTextEdit* lcdBox_ = nullptr;
    CDisplayLCD* lcd_ = nullptr;
    // The output names' text before the key now going down.
    std::vector<QString> rememberedName_;
};
