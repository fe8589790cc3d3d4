#include "platform/linux/DialogFont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>

namespace tappadoo::qt {

QStringList JapaneseUiFontFamilies() {
    return {QStringLiteral("VL PGothic"), QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
            QStringLiteral("Source Han Sans JP"), QStringLiteral("TakaoPGothic")};
}

QFont DialogFont(const std::string& templateFace, int pointSize) {
    const QStringList installed = QFontDatabase::families();
    QStringList wanted{QString::fromStdString(templateFace)};
    wanted += JapaneseUiFontFamilies();
    QFont font = QApplication::font();
    for (const QString& family : wanted) {
        if (installed.contains(family, Qt::CaseInsensitive)) {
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
