/*
 * Runs the options page for the ticket preview and its plug-in. The constructor takes over the
 * form's widgets, lays a drawn cross over Command11, sets the colours and today's date, and hides
 * both frames. After that chkUseSeiriPrev alone shows or hides the two frames together.
 */
#include "settings/OptionPagePreview.h"

#include "controls/OptionButton.h"
#include "ui_OptionPagePreview.h"

#include "clock/Clock.h"
#include "gui/OleColor.h"

#include <QPainter>

namespace {

// The button that forgets the plug-in shows the letter "r" in the Marlett symbol face, which
// draws it as a cross. That face is not on every system, so the cross is drawn here.
class CrossGlyph : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // A child widget is disabled along with its parent, so the cross takes the disabled colour
        // whenever the button is disabled.
        QPen pen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        pen.setWidthF(1.5);
        painter.setPen(pen);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawLine(r.topLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomLeft());
    }
};

} // namespace

OptionPagePreview::OptionPagePreview(QWidget* parent)
    : QGroupBox(parent), m_ui(std::make_unique<Ui::OptionPagePreview>())
{
    auto& ui = *m_ui;
    ui.setupUi(this);
    OptionButton::groupByContainer(this);
    chkUseSeiriPrev = ui.chkUseSeiriPrev;
    Frame10 = ui.Frame10;
    Label2 = ui.Label2;
    txtSeiriPlgDir = ui.txtSeiriPlgDir;
    Command1 = ui.Command1;
    Command11 = ui.Command11;
    Label11 = ui.Label11;
    List1 = ui.List1;
    Label13 = ui.Label13;
    txtPlginComment = ui.txtPlginComment;
    Frame7 = ui.Frame7;
    Option4 = {ui.Option4_0, ui.Option4_1, ui.Option4_2};
    Label14 = ui.Label14;
    Label10 = ui.Label10;
    Command7 = ui.Command7;

    QFont marlett(QStringLiteral("Marlett"));
    marlett.setPointSizeF(9);
    Command11->setFont(marlett);
    auto* cross = new CrossGlyph(Command11);
    // The cross covers the button's middle: on a button of 37 by 24 it is 11 by 12. It is placed
    // once, from the size the form gave the button, and does not follow a later resize.
    cross->setGeometry(Command11->rect().adjusted(13, 6, -13, -6));
    // Clicks on the cross reach the button beneath it.
    cross->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The letter itself stays the caption; only the cross is seen (drawn in the text colour).
    QPalette hidden = Command11->palette();
    // Only the ButtonText role turns transparent. The cross is painted with WindowText and
    // therefore stays visible.
    hidden.setColor(QPalette::ButtonText, Qt::transparent);
    Command11->setPalette(hidden);

    QPalette grey = txtPlginComment->palette();
    grey.setColor(QPalette::Base, OleColor::toQColor(0x00C0C0C0));
    txtPlginComment->setPalette(grey);

    Option4[0]->setChecked(true);
    // The date is set once, when the page is built, in a form such as "2025/03/09".
    Label10->setText(Clock::today().toString(QStringLiteral("yyyy/MM/dd")));
    for (QGroupBox* frame : {Frame10, Frame7}) {
        frame->setEnabled(false);
        frame->setVisible(false);
    }
    // The toggled signal also fires when code changes the box, so the frames follow a setChecked
    // call as well as a click.
    connect(chkUseSeiriPrev, &QAbstractButton::toggled, this, [this] { chkUseSeiriPrev_Click(); });
}

OptionPagePreview::~OptionPagePreview() = default;

void OptionPagePreview::chkUseSeiriPrev_Click()
{
    const bool on = chkUseSeiriPrev->isChecked();
    for (QGroupBox* frame : {Frame10, Frame7}) {
        frame->setEnabled(on);
        frame->setVisible(on);
    }
}
