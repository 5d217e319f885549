/*
 * Adapts the I/O page's Qt controls to the board view's virtual calls, with Base as the interface
 * those overrides come from. Each call finds its control through the page's accessors. An index
 * outside a control list, or a control the page does not have, makes a setter do nothing and a
 * getter return 0, an empty string or false. The DisplayLCD text box is handled apart from the
 * other text boxes, and the two channel-table copies are handed to the page's logic unchanged.
 */
#pragma once
// The I/O page as its board model sees it: the view's calls turned into the
// page's controls, and the channel-table copies handed to the page logic.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSlider>

#include "pages/IOPage.h"
#include "widgets/CDisplayLCD.h"
#include "widgets/CNumericTextBox.h"
#include "widgets/VukLed.h"

// Base must declare every method overridden here as virtual; the class is final, so nothing
// overrides these again.
template <class Base>
class IOPageView final : public Base {
public:
    using V = IOBoardView;
    explicit IOPageView(IOPage* page) : page_(page) {}

    void setLed(V::Led led, int index, bool lit) override {
        if (VukLed* l = at(page_->leds(led), index)) l->setValue(lit);
    }
    int led(V::Led led, int index) const override {
        VukLed* l = at(page_->leds(led), index);
        return l ? l->Value() : 0;
    }

    void setText(V::Text box, int index, const QString& text) override {
        if (box == V::Text::DisplayLCD) {
            // The copy is needed because QString::replace changes its string in place and the
            // argument is const; a text with "\r\n" breaks shows one line per row in the
            // plain-text box.
            QString plain = text;
            page_->lcdBox()->setPlainText(plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        } else if (QLineEdit* e = at(page_->texts(box), index)) {
            e->setText(text);
        }
    }
    QString text(V::Text box, int index) const override {
        // Reading DisplayLCD goes to the LCD widget's text, not to the plain-text box that setText
        // fills, so a write and a later read of this box use different controls.
        if (box == V::Text::DisplayLCD) return lcdText();
        QLineEdit* e = at(page_->texts(box), index);
        return e ? e->text() : QString();
    }

    void setLabelText(V::Label label, int index, const QString& text) override {
        if (QLabel* l = at(page_->labels(label), index)) l->setText(text);
    }
    QString labelText(V::Label label, int index) const override {
        QLabel* l = at(page_->labels(label), index);
        return l ? l->text() : QString();
    }

    void setBoxText(V::Box box, const QString& text) override {
        if (CNumericTextBox* b = page_->box(box)) b->setText(text);
    }
    double boxValue(V::Box box) const override {
        CNumericTextBox* b = page_->box(box);
        return b ? b->CurValue() : 0;
    }

    bool isOptionSelected(V::Option option, int index) const override {
        QRadioButton* o = at(page_->options(option), index);
        return o && o->isChecked();
    }
    void selectOption(V::Option option, int index) override {
        if (QRadioButton* o = at(page_->options(option), index)) o->setChecked(true);
    }

    void setOutputIDIndex(int index) override { page_->outputID()->setCurrentIndex(index); }
    int outputIDIndex() const override { return page_->outputID()->currentIndex(); }

    int sliderValue(V::Slider slider) const override {
        QSlider* s = page_->slider(slider);
        return s ? s->value() : 0;
    }
    void setSliderValue(V::Slider slider, int value) override {
        if (QSlider* s = page_->slider(slider)) s->setValue(value);
    }

    void clearLCD() override { page_->lcd()->Clean(); }
    QString lcdText() const override { return page_->lcd()->Text(); }

    void OutChannelToChannel(const COutChannel* outChannel, int channel) override {
        page_->logic().OutChannelToChannel(outChannel, channel);
    }
    void ChannelToOutChannel(int channel, COutChannel* outChannel) override {
        page_->logic().ChannelToOutChannel(channel, outChannel);
    }

private:
    template <class T>
    static T* at(const std::vector<T*>& v, int index) {
        // For a list of 8 controls, indexes 0..7 give the control; 8 or -1 give null, which every
        // caller above treats as "no control".
        return index >= 0 && index < static_cast<int>(v.size()) ? v[index] : nullptr;
    }

    // Every call goes through this pointer, so the page must stay alive as long as the view is
    // used.
    IOPage* page_;
};
