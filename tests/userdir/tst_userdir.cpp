/*
 * Checks how UserFolder derives the program's folder: under() drops trailing separators from a
 * configuration root and appends /LB-120, and path() gives the same result for the user's generic
 * configuration location.
 */
#include <QTest>

#include "userdir/UserFolder.h"

#include <QStandardPaths>

class UserDirTest : public QObject
{
    Q_OBJECT

private slots:
    void underAConfigurationFolder_data();
    void underAConfigurationFolder();
    void pathIsUnderTheUsersConfigurationFolder();
};

void UserDirTest::underAConfigurationFolder_data()
{
    QTest::addColumn<QString>("configRoot");
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << "/home/a/.config"
                           << "/home/a/.config/LB-120";
    QTest::newRow("trailing separators") << "/home/a/.config//"
                                         << "/home/a/.config/LB-120";
    // Here the separator is the whole root and still has to survive once in the result.
    QTest::newRow("the root") << "/"
                              << "/LB-120";
    // Without a root there is no folder, rather than /LB-120 at the file system's root.
    QTest::newRow("none") << QString() << QString();
}

void UserDirTest::underAConfigurationFolder()
{
    QFETCH(QString, configRoot);
    QFETCH(QString, folder);
    QCOMPARE(UserFolder::under(configRoot), folder);
}

void UserDirTest::pathIsUnderTheUsersConfigurationFolder()
{
    // The test runs with a configuration folder of its own.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // An empty location would turn the expected value into a bare /LB-120.
    QVERIFY(!config.isEmpty());
    QCOMPARE(UserFolder::path(), config + QStringLiteral("/LB-120"));
}

QTEST_GUILESS_MAIN(UserDirTest)
#include "tst_userdir.moc"
