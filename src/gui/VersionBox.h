#pragma once

#include <QDialog>

class QLabel;

// The version box: the program's version text with an OK button.
class VersionBox : public QDialog
{
    Q_OBJECT

public:
    explicit VersionBox(const QString& text, QWidget* parent = nullptr);

    // The text as shown, with CR LF line ends turned into plain line breaks.
    QString text() const;

private:
    QLabel* m_text;
};
