/*
 * Builds the window that starts and stops the remote server and shows its address as text and as a
 * QR code. The button only asks the control to start or stop; the control's runningChanged signal
 * leads to showState(), which redraws the widgets from the control's state. The window therefore
 * keeps no running flag of its own. Errors from starting or from keeping the token go to the
 * status label.
 */
#include "remote/RemoteWindow.h"

#include "remote/QrCode.h"
#include "remote/RemoteControl.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// In pixels and including the layout's side margins, which are subtracted wherever it is applied:
// with margins of 22 in total the address field gets at least 398.
constexpr int LeastWidth = 420;

// The width a line edit needs to show `text` whole: the text, its frame and inner margins, the
// cursor.
int widthFor(const QLineEdit& field, const QString& text)
{
    const QMargins margins = field.textMargins();
    const int frame = field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &field);
    // QLineEdit pads its text on each side beyond textMargins(). With a frame of 2 the two sides
    // add 2 * (2 + 2) = 8 pixels, and the final 1 is for the cursor.
    constexpr int InnerMargin = 2;
    return field.fontMetrics().horizontalAdvance(text) + margins.left() + margins.right() + 2 * (frame + InnerMargin) +
           1;
}

} // namespace

// The control is held by reference and must outlive the window. m_margins has to be set before the
// closing showState() call, which uses it for the field's width.
RemoteWindow::RemoteWindow(RemoteControl& control, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_control(control)
{
    setWindowTitle(QStringLiteral("リモート操作"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("待ち受け [アドレス:]ポート"), this));
    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("remoteAddress"));
    m_address->setToolTip(QStringLiteral("127.0.0.1 はこのコンピューターだけ、0.0.0.0 は同じネットワークの機器から"));
    row->addWidget(m_address, 1);
    m_switch = new QPushButton(this);
    m_switch->setObjectName(QStringLiteral("remoteSwitch"));
    row->addWidget(m_switch);
    layout->addLayout(row);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    m_url = new QLineEdit(this);
    m_url->setReadOnly(true);
    layout->addWidget(m_url);
    // A new token at every start retires every address given out; kept, the phones' addresses
    // and the QR code stay the same across starts.
    m_keep = new QCheckBox(QStringLiteral("次に起動したときも同じアドレスを使う (トークンを保存)"), this);
    m_keep->setObjectName(QStringLiteral("remoteKeepToken"));
    layout->addWidget(m_keep);
    m_qr = new QLabel(this);
    m_qr->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_qr, 1);
    // The window follows its contents (the address and the QR code come and go) and cannot be
    // resized by hand, so its frame offers no maximise box.
    m_margins = layout->contentsMargins().left() + layout->contentsMargins().right();
    m_url->setMinimumWidth(LeastWidth - m_margins);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_switch, &QPushButton::clicked, this, &RemoteWindow::toggle);
    // Set before the signal is connected, so showing the present choice does not run keepToken().
    m_keep->setChecked(m_control.isTokenKept());
    connect(m_keep, &QCheckBox::toggled, this, &RemoteWindow::keepToken);
    // The command line has already decided where the token is kept, so the box only shows that
    // choice and cannot change it.
    if (m_control.keptByCommandLine()) {
        m_keep->setEnabled(false);
        m_keep->setToolTip(QStringLiteral("--remote-token で %1 に保存しています").arg(m_control.keptFile()));
    } else {
        m_keep->setToolTip(QStringLiteral("保存先: %1 (本人だけが読めます)").arg(m_control.keptFile()));
    }
    connect(&m_control, &RemoteControl::runningChanged, this, &RemoteWindow::showState);
    const RemoteAddress& where = m_control.address();
    // A port of 0 is replaced by 8120 as the suggestion in the field.
    m_address->setText(QStringLiteral("%1:%2").arg(where.address.toString()).arg(where.port ? where.port : 8120));
    // The server may already be running when the window is made, and no signal would come to say
    // so.
    showState();
}

void RemoteWindow::toggle()
{
    if (m_control.isRunning()) {
        m_control.stop();
        return;
    }
    // Parsed only on a start; a bad value leaves the typed text in place to be corrected.
    const std::optional<RemoteAddress> where = RemoteAddress::parse(m_address->text().trimmed());
    if (!where) {
        m_status->setText(QStringLiteral("待ち受けの値は [アドレス:]ポート で入力してください (例 0.0.0.0:8120)"));
        return;
    }
    QString error;
    // Success needs nothing here, as the display is brought up to date through runningChanged.
    if (!m_control.start(*where, &error))
        m_status->setText(error);
}

// Safe to call repeatedly, since each call sets the widgets afresh. The address can be edited only
// while the server is stopped.
void RemoteWindow::showState()
{
    const bool on = m_control.isRunning();
    m_switch->setText(on ? QStringLiteral("停止") : QStringLiteral("開始"));
    m_address->setEnabled(!on);
    if (!on) {
        m_status->setText(QStringLiteral("停止中"));
        m_url->clear();
        // Back to the least width, so that the fixed-size layout lets the window shrink after a
        // long address.
        m_url->setMinimumWidth(LeastWidth - m_margins);
        m_qr->clear();
        return;
    }
    const RemoteAddress& where = m_control.address();
    // Written back from the control, so the field shows the address in its normal form and not as
    // it was typed.
    m_address->setText(QStringLiteral("%1:%2").arg(where.address.toString()).arg(where.port));
    const QString url = m_control.operatorUrl();
    m_status->setText(QStringLiteral("動作中: 携帯電話のカメラで読み取るか、次のアドレスを開いてください"));
    m_url->setText(url);
    // The field, and with it the window, wide enough for the whole address.
    m_url->setMinimumWidth(std::max(LeastWidth - m_margins, widthFor(*m_url, url)));
    // setText() leaves the cursor at the end; moving it to the start keeps the beginning of the
    // address in view.
    m_url->setCursorPosition(0);
    m_qr->setPixmap(QPixmap::fromImage(QrCode::image(url, 5)));
}

// On failure the box goes back to what the control really holds, so it never shows a choice that
// was not carried out.
void RemoteWindow::keepToken(bool keep)
{
    QString error;
    if (m_control.setTokenKept(keep, &error))
        return;
    m_status->setText(error);
    // Without the blocker, putting the box back would emit toggled and call this method again from
    // within itself.
    const QSignalBlocker quiet(m_keep);
    m_keep->setChecked(m_control.isTokenKept());
}
