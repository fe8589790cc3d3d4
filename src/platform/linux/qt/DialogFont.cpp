#include "platform/linux/qt/DialogFont.h"

#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QFontMetrics>
#include <memory>

namespace tappadoo::qt {

namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};

// Asked of fontconfig, which knows every name of a family: Qt lists the names of the user's language only
// ("VL Pゴシック" under a Japanese locale), so it would not find "VL PGothic" there.
bool IsInstalled(const QString& family) {
    const QByteArray name = family.toUtf8();
    const std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    const std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(FcObjectSetBuild(FC_FAMILY, nullptr));
    if (!pattern || !objects ||
        !FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()))) {
        return false;
    }
    const std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(nullptr, pattern.get(), objects.get()));
    return fonts && fonts->nfont > 0;
}

}  // namespace

QStringList JapaneseUiFontFamilies() {
    return {QStringLiteral("VL PGothic"), QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
            QStringLiteral("Source Han Sans JP"), QStringLiteral("TakaoPGothic")};
}

QFont DialogFont(const std::string& templateFace, int pointSize) {
    QStringList wanted{QString::fromStdString(templateFace)};
    wanted += JapaneseUiFontFamilies();
    QFont font = QApplication::font();
    for (const QString& family : wanted) {
        if (IsInstalled(family)) {
            font.setFamily(family);
            break;
        }
    }
    font.setPointSize(pointSize);
    return font;
}

BaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabetWidth =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return BaseUnitsOf(alphabetWidth, metrics.ascent() + metrics.descent());
}

}  // namespace tappadoo::qt
