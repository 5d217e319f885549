#pragma once
// One stepper page (KRO or VAKT) of the main window: its controls, built on
// the page's tab, the view the board models, the executors and the page's
// logic work through; each gesture goes to the logic.
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "models/StepperView.h"
#include "pages/StepperPageLogic.h"

class CLampShape;
class CNumericTextBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class PageHost;

// A numeric field's range and start text.
struct StepperFieldRange {
    StepperView::Box box;
    const char* minText;
    const char* maxText;
    const char* startText;
};

class StepperPage : public QObject {
    Q_OBJECT
public:
    // Builds the page on `tab` and binds it to `logic`.
    StepperPage(StepperPageLogic& logic, PageHost& host, QWidget* tab);
    ~StepperPage() override;

    const StepperPageKind& kind() const { return kind_; }
    StepperPageLogic& logic() const { return logic_; }
    // The page as the models and the executors see it (a KROView or a VAKTView).
    StepperView& view() const { return *view_; }

    // Object name of a control of this page, e.g. "txtKRO_McGoto", "shpVAKT_LEDPort(0)".
    QString controlName(const char* prefix, const QString& field, int index = -1) const;
    // The name part of a numeric field ("McGoto", "MpAcc1").
    static QString boxName(StepperView::Box box);
    // Whether this page has the field.
    bool hasBox(StepperView::Box box) const;

    QLineEdit* field(StepperView::Box box) const;
    CNumericTextBox* numericBox(StepperView::Box box) const;
    QComboBox* list(StepperView::List list) const;
    QCheckBox* check(StepperView::Check check) const;
    QRadioButton* option(StepperView::Option option, int index) const;
    QCheckBox* portSwitch(int index) const;
    CLampShape* lamp(StepperView::Lamp lamp, int index) const;
    QLabel* label(StepperView::Label label, int index) const;
    QPushButton* setButton(int index) const;
    QPushButton* moveButton(int index) const;
    QCheckBox* invertBox() const { return invert_; }

    // Load-time set-up: ranges and start texts, then the lists.
    void InitFields(const std::vector<StepperFieldRange>& ranges);
    void FillLists(const QStringList& resolution, const QStringList& motorTypes);
    // The trip point's entry field and its Set button.
    void setTripEntryEnabled(bool enabled);

private:
    void build(QWidget* tab);
    void buildParameters(QWidget* tab);
    void buildCommands(QWidget* tab);
    void buildPorts(QWidget* tab);
    void buildHardware(QWidget* tab);
    void buildStatus(QWidget* tab);
    void buildManual(QWidget* tab);
    QLineEdit* addField(QWidget* parent, StepperView::Box box, bool readOnly = false);
    QPushButton* addHelp(QWidget* parent, const char* group, int index);
    void wire();
    void installKeys();

    void onMaskButton();
    bool eventFilter(QObject* watched, QEvent* event) override;
    QWidget* tripPlace() const;

    StepperPageLogic& logic_;
    PageHost& host_;
    const StepperPageKind& kind_;
    std::unique_ptr<StepperView> view_;
    std::map<int, QLineEdit*> fields_;
    std::map<int, CNumericTextBox*> boxes_;
    std::map<int, QComboBox*> lists_;
    std::map<int, QCheckBox*> checks_;
    std::map<std::pair<int, int>, QRadioButton*> options_;
    std::map<std::pair<int, int>, CLampShape*> lamps_;
    std::map<std::pair<int, int>, QLabel*> labels_;
    std::vector<QCheckBox*> ports_;
    std::vector<QPushButton*> setButtons_;
    std::vector<QPushButton*> moveButtons_;
    std::vector<QPushButton*> mcHelpButtons_, mpHelpButtons_;
    QCheckBox* invert_ = nullptr;
    QPushButton* maskButton_ = nullptr;
    std::vector<QWidget*> commandRing_, parameterRing_;
};

// The page seen through the models' view of one board kind.
template <class Base>
class StepperPageView : public Base {
public:
    explicit StepperPageView(StepperPage& page) : page_(page) {}
    void setBoxText(StepperView::Box box, const QString& text) override;
    QString boxText(StepperView::Box box) const override;
    double boxValue(StepperView::Box box) const override;
    int listCount(StepperView::List list) const override;
    int listIndex(StepperView::List list) const override;
    void setListIndex(StepperView::List list, int index) override;
    void selectListText(StepperView::List list, const QString& text) override;
    bool isChecked(StepperView::Check check) const override;
    void setChecked(StepperView::Check check, bool ticked) override;
    bool isOptionSelected(StepperView::Option option, int index) const override;
    void setOptionSelected(StepperView::Option option, int index, bool selected) override;
    bool isPortSwitchTicked(int index) const override;
    void setPortSwitchTicked(int index, bool ticked) override;
    bool isPortSwitchVisible(int index) const override;
    void setPortSwitchVisible(int index, bool visible) override;
    void setLampColour(StepperView::Lamp lamp, int index, uint32_t colour) override;
    void setLabelText(StepperView::Label label, int index, const QString& text) override;
    QString listText(StepperView::List list, int index) const override;
    void setListItems(StepperView::List list, const QStringList& items) override;
    bool takeTypedText(StepperView::Box box) override;
    void selectBoxText(StepperView::Box box) override;
    void setTripEntryEnabled(bool enabled) override;
    void setPortSwitchText(int index, const QString& text) override;

private:
    StepperPage& page_;
};
