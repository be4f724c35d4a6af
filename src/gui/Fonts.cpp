#include "gui/Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>
#include <qpa/qplatformfontdatabase.h>

#include <array>

namespace Fonts {

namespace {

struct Face
{
    QString name;
    // The stand-ins in order of preference, each as the font database names the family.
    QStringList standIns;
};

const std::array<Face, 6>& faces()
{
    static const std::array<Face, 6> list = {{
        {Gothic, {QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック")}},
        {Mincho, {QStringLiteral("IPAMincho"), QStringLiteral("IPA明朝")}},
        {PGothic, {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック")}},
        // Names the faces are also asked for without the full-width letters.
        {QStringLiteral("MS Gothic"), {QStringLiteral("IPAGothic")}},
        {QStringLiteral("MS Mincho"), {QStringLiteral("IPAMincho")}},
        {QStringLiteral("MS PGothic"), {QStringLiteral("IPAPGothic")}},
    }};
    return list;
}

// Each face becomes a second name of its installed stand-in's family, so that asking for it finds
// that family at once. A substitute would do the same after a search of the system's fonts for
// the missing face, once per face, size and script drawn, which costs more than the rest of the
// start-up's text. Only a face whose stand-in is missing falls back to the substitutes (and from
// there to the system's own choice).
void install()
{
    // The second name goes to a family by the name the database lists it under.
    const QStringList families = QFontDatabase::families();
    for (const Face& face : faces()) {
        QString installed;
        for (const QString& family : face.standIns) {
            if (families.contains(family, Qt::CaseInsensitive)) {
                installed = family;
                break;
            }
        }
        if (!installed.isEmpty()) {
            QFont::removeSubstitutions(face.name);
            QPlatformFontDatabase::registerAliasToFontFamily(installed, face.name);
        } else {
            QFont::insertSubstitutions(face.name, face.standIns);
        }
    }
}

} // namespace

void installSubstitutions()
{
    install();
    // A font database read anew has lost the second names.
    static const bool watching = [] {
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, &install);
        return true;
    }();
    Q_UNUSED(watching);
}

} // namespace Fonts
