#pragma once

// Test programs that also draw the pictures of the documentation (docs/images). Run as a test,
// such a program writes no picture anywhere. Run as `PROGRAM --doc-images DIR [test functions]`
// (what the doc-images build target does), it saves its pictures into DIR: with a picture class
// it runs that class's slots, otherwise the named test functions of the test class, which then
// keep their pictures as they go.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>

#include <type_traits>

namespace DocImages {

// The folder pictures go to; empty in a test run.
inline QString& folder()
{
    static QString path;
    return path;
}

inline bool drawing()
{
    return !folder().isEmpty();
}

// Saves the picture under `name` when the program draws the documentation's pictures; in a test
// run it does nothing. False only when a picture could not be written.
inline bool keep(const QImage& image, const QString& name)
{
    if (!drawing())
        return true;
    const bool saved = QDir().mkpath(folder()) && image.save(QDir(folder()).filePath(name));
    if (!saved)
        qWarning("cannot write %s", qPrintable(QDir(folder()).filePath(name)));
    return saved;
}

// Takes `--doc-images DIR` off the command line; true when it was there.
inline bool takeOption(int& argc, char** argv)
{
    if (argc < 3 || qstrcmp(argv[1], "--doc-images") != 0)
        return false;
    folder() = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    for (int i = 3; i <= argc; ++i)
        argv[i - 2] = argv[i];
    argc -= 2;
    return true;
}

// A picture class that draws nothing: the test class's own functions keep the pictures.
class NoPictures : public QObject
{
};

template <class Tests, class Pictures = NoPictures> int run(int argc, char** argv)
{
    const bool pictures = takeOption(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if (pictures && !std::is_same_v<Pictures, NoPictures>) {
        Pictures drawer;
        return QTest::qExec(&drawer, argc, argv);
    }
    Tests tests;
    return QTest::qExec(&tests, argc, argv);
}

} // namespace DocImages

// In place of QTEST_MAIN in a test program that draws pictures for the documentation.
#define LUMI_TEST_MAIN_WITH_PICTURES(Tests, ...)                                                                       \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return DocImages::run<Tests __VA_OPT__(, ) __VA_ARGS__>(argc, argv);                                           \
    }
