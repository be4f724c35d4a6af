#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RemoteControl;

// The small window "リモート操作": switches the remote console on and off at an address, and
// shows the operator page's address with its QR code so a phone can open it by its camera.
class RemoteWindow : public QWidget
{
    Q_OBJECT

public:
    explicit RemoteWindow(RemoteControl& control, QWidget* parent = nullptr);

    QLineEdit* addressEdit() const { return m_address; }
    QPushButton* switchButton() const { return m_switch; }
    QLineEdit* urlField() const { return m_url; }
    QLabel* qrLabel() const { return m_qr; }
    QLabel* statusLabel() const { return m_status; }
    QCheckBox* keepTokenBox() const { return m_keep; }

private:
    void toggle();
    void showState();
    void keepToken(bool keep);

    RemoteControl& m_control;
    QLineEdit* m_address = nullptr;
    QPushButton* m_switch = nullptr;
    QLabel* m_status = nullptr;
    QLineEdit* m_url = nullptr;
    int m_margins = 0; // the layout's left and right margins
    QLabel* m_qr = nullptr;
    QCheckBox* m_keep = nullptr;
};
