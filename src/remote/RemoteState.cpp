/*
 * Turns a snapshot of the console into the JSON that clients read, and judges request bodies
 * against such a snapshot. The two judging functions change nothing: they parse the body, compare
 * it with the state and return a status with an error word and a sentence, leaving the action to
 * the caller. The form of the body is checked before the state, so a malformed request gets 400
 * even while the console is busy.
 */
#include "remote/RemoteState.h"

#include "console/DriveRules.h"
#include "text/SegmentMask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

// The four lists run in parallel: position i in fares, digits, segments and labels is the same
// cell, so an append left out for one cell would shift every later one.
QJsonObject RemoteState::toJson() const
{
    QJsonArray fareList;
    QJsonArray digitList;
    QJsonArray segmentList;
    QJsonArray labelList;
    for (int i = 0; i < CellCount; ++i) {
        fareList.append(fares[size_t(i)]);
        digitList.append(digits[size_t(i)]);
        QJsonArray masks;
        // One mask per character, in the string's order: a three-character text gives three masks.
        // An empty text gives an empty inner list, which still holds the cell's place.
        for (QChar c : digits[size_t(i)])
            masks.append(int(SegmentMask::forChar(c)));
        segmentList.append(masks);
        labelList.append(labels[size_t(i)]);
    }
    QJsonObject buttons;
    // Keyed by name, so a client does not depend on the numeric order of the buttons.
    for (int b = 0; b < RemoteButtons::Count; ++b)
        buttons.insert(RemoteButtons::name(RemoteButtons::Button(b)), enabled[size_t(b)]);
    return QJsonObject{
        {QStringLiteral("route"), route},
        {QStringLiteral("section"), section},
        {QStringLiteral("stop"), stop},
        {QStringLiteral("stops"), stops},
        {QStringLiteral("name"), name},
        {QStringLiteral("fares"), fareList},
        {QStringLiteral("digits"), digitList},
        {QStringLiteral("segments"), segmentList},
        {QStringLiteral("labels"), labelList},
        {QStringLiteral("cleared"), cleared},
        {QStringLiteral("lateNight"), lateNight},
        {QStringLiteral("backlight"), backlight},
        {QStringLiteral("colors"), QJsonObject{{QStringLiteral("cell"), cellColor},
                                               {QStringLiteral("unlit"), unlitColor},
                                               {QStringLiteral("lit"), litColor},
                                               {QStringLiteral("label"), labelColor}}},
        {QStringLiteral("labelsShown"), labelsShown},
        {QStringLiteral("entry"), entry},
        {QStringLiteral("busy"), busy},
        {QStringLiteral("modal"), modal},
        {QStringLiteral("buttons"), buttons},
        {QStringLiteral("drive"), QJsonObject{{QStringLiteral("on"), driveOn},
                                              {QStringLiteral("speed"), driveSpeed},
                                              {QStringLiteral("next"), nextDeparture}}},
    };
}

// QJsonObject keeps its keys sorted, so equal states give equal bytes and two results can be
// compared directly to detect a change.
QByteArray RemoteState::toJsonBytes() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

// The error word alone selects the form: empty gives "pressed", otherwise "error" and "message".
// The status is not part of the body, so the caller has to send it separately.
QJsonObject PressVerdict::toJson() const
{
    if (error.isEmpty())
        return {{QStringLiteral("pressed"), button ? RemoteButtons::name(*button) : QString()}};
    return {{QStringLiteral("error"), error}, {QStringLiteral("message"), message}};
}

PressVerdict judgePress(const QByteArray& body, const RemoteState& state, bool pressWaiting)
{
    PressVerdict verdict;
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    // A body that does not parse or is no object gives a null value, and a missing key an
    // undefined one. Neither is a string, so the one test below refuses them all.
    const QJsonValue nameValue = doc.isObject() ? doc.object().value(QStringLiteral("button")) : QJsonValue();
    if (!nameValue.isString()) {
        verdict.status = 400;
        verdict.error = QStringLiteral("bad-request");
        verdict.message = QStringLiteral("本文は {\"button\": 名前} の形の JSON にしてください");
        return verdict;
    }
    const QString name = nameValue.toString();
    verdict.button = RemoteButtons::fromName(name);
    if (!verdict.button) {
        verdict.status = 400;
        verdict.error = QStringLiteral("unknown-button");
        // The name comes from the client, so at most 40 characters of it are echoed.
        verdict.message = QStringLiteral("\"%1\" というボタンはありません").arg(name.left(40));
        return verdict;
    }
    // Set ahead for the three refusals below; only the last branch turns it into 200. Modal is
    // tested before busy, so when both hold the answer tells the user to close the message. The
    // index into the enabled list relies on the button having been found above.
    verdict.status = 409;
    if (state.modal) {
        verdict.error = QStringLiteral("modal");
        verdict.message = QStringLiteral("操作盤でメッセージが開いています。操作盤で閉じてください");
    } else if (state.busy || pressWaiting) {
        verdict.error = QStringLiteral("busy");
        verdict.message = QStringLiteral("操作盤が処理中です");
    } else if (!state.enabled[size_t(*verdict.button)]) {
        verdict.error = QStringLiteral("disabled");
        verdict.message = QStringLiteral("このボタンはいま押せません");
    } else {
        verdict.status = 200;
    }
    return verdict;
}

// Both keys are optional: {} starts a drive in real time, {"speed": 60} starts one at 60. The
// speed is checked for a stop too, so {"on": false, "speed": 2.5} gets 400.
DriveRequest judgeDrive(const QByteArray& body, const RemoteState& state)
{
    DriveRequest request;
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    const QJsonObject object = doc.object();
    const QJsonValue on = object.value(QStringLiteral("on"));
    const QJsonValue speed = object.value(QStringLiteral("speed"));
    // toInt() gives 0 for a number that is not a whole int, so 2.5 compares as 2.5 against 0 and
    // is refused. An explicit null is refused as well, since it is neither undefined nor a number.
    const bool speedOk =
        speed.isUndefined() || (speed.isDouble() && speed.toDouble() == double(speed.toInt()) &&
                                (speed.toInt() == DriveRules::RealTime ||
                                 (speed.toInt() >= DriveRules::MinSpeed && speed.toInt() <= DriveRules::MaxSpeed)));
    // The isObject() test is needed although both values were already read: a body such as []
    // gives an empty object, which would otherwise pass as a start in real time.
    if (!doc.isObject() || !(on.isUndefined() || on.isBool()) || !speedOk) {
        request.status = 400;
        request.error = QStringLiteral("bad-request");
        request.message =
            QStringLiteral("本文は {\"speed\": 1 または 2〜600} か {\"on\": false} の形の JSON にしてください");
        return request;
    }
    request.on = on.toBool(true);
    request.speed = speed.isUndefined() ? DriveRules::RealTime : speed.toInt();
    // A stop leaves before the modal and busy tests, so a drive can be ended while either holds.
    if (!request.on)
        return request;
    if (state.modal) {
        request.status = 409;
        request.error = QStringLiteral("modal");
        request.message = QStringLiteral("操作盤でメッセージが開いています。操作盤で閉じてください");
    } else if (state.busy) {
        request.status = 409;
        request.error = QStringLiteral("busy");
        request.message = QStringLiteral("操作盤が処理中です");
    }
    return request;
}
