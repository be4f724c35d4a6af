#pragma once

#include "gui/MsgBox.h"

#include <QList>
#include <QString>

#include <deque>

// Answers message boxes for the life of a scope: every box is recorded as shown (text, style,
// title with the product's name filled in) and answered from the queue, oldest first, or with
// the default answer (MsgBox::Ok unless set) when the queue is empty. Real boxes come back
// when it goes out of scope.
//
//     ScriptedMsgBox boxes;
//     boxes.queue(MsgBox::No);
//     console.close();
//     QCOMPARE(boxes.shown().at(0).title, "ルミボードアプリの終了確認");
class ScriptedMsgBox
{
public:
    struct Box
    {
        QString text;
        int style = 0;
        QString title;
    };

    ScriptedMsgBox()
    {
        MsgBox::setHook([this](const QString& text, int style, const QString& title) {
            m_shown.append({text, style, title});
            if (m_answers.empty())
                return m_defaultAnswer;
            const int answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        });
    }
    ~ScriptedMsgBox() { MsgBox::setHook(nullptr); }
    ScriptedMsgBox(const ScriptedMsgBox&) = delete;
    ScriptedMsgBox& operator=(const ScriptedMsgBox&) = delete;

    void queue(int answer) { m_answers.push_back(answer); }
    void setDefaultAnswer(int answer) { m_defaultAnswer = answer; }
    const QList<Box>& shown() const { return m_shown; }
    void clear() { m_shown.clear(); }

private:
    QList<Box> m_shown;
    std::deque<int> m_answers;
    int m_defaultAnswer = MsgBox::Ok;
};
