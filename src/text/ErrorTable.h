#pragma once

#include <QString>

// The error numbers the program raises, with the Japanese description shown to the user.
// Failures travel as an AppError and are reported where they are handled.
namespace ErrorTable {

enum Code : int {
    InvalidCall = 5, // a call or argument that is not allowed
    Overflow = 6,    // a value that does not fit its field
    OutOfMemory = 7,
    SubscriptOutOfRange = 9, // a row or index outside its table
    TypeMismatch = 13,
    OutOfStack = 28,
    InternalError = 51,
    BadFileName = 52,
    FileNotFound = 53,
    DeviceIoError = 57,
    InputPastEnd = 62, // a file that ends before the data it must hold
    DeviceUnavailable = 68,
    PermissionDenied = 70,
    PathFileAccessError = 75,
    PathNotFound = 76,
    InvalidPropertyValue = 380,
    InvalidPicture = 481,
};

// The description of an error number; a number the table does not know gets the generic text.
QString description(int number);

} // namespace ErrorTable

struct AppError
{
    int number = 0;
    // A description of its own, when the place that raised it knows better than the table.
    QString detail;

    QString description() const { return detail.isEmpty() ? ErrorTable::description(number) : detail; }
};
