#include "platform/linux/qt/AppResources.h"

#include <QFile>
#include <QImageReader>
#include <QPixmap>

namespace tappadoo::qt {

namespace {

std::optional<QByteArray> ReadResource(const QString& path, std::string* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error != nullptr) {
            *error = "cannot read " + path.toStdString();
        }
        return std::nullopt;
    }
    return file.readAll();
}

}  // namespace

std::optional<ResourceScript> LoadDialogTemplates(std::string* error) {
    const auto header = ReadResource(QStringLiteral(":/resource.h"), error);
    const auto script = ReadResource(QStringLiteral(":/Tappadoo.rc"), error);
    if (!header || !script) {
        return std::nullopt;
    }
    const auto ids =
        ReadResourceIds(std::string_view(header->constData(), static_cast<std::size_t>(header->size())));
    return ReadResourceScript(std::string_view(script->constData(), static_cast<std::size_t>(script->size())),
                              ids, error);
}

QIcon LoadAppIcon() {
    QIcon icon;
    QImageReader reader(QStringLiteral(":/Tappadoo.ico"));
    do {
        const QImage image = reader.read();
        if (!image.isNull()) {
            icon.addPixmap(QPixmap::fromImage(image));
        }
    } while (reader.jumpToNextImage());
    return icon;
}

}  // namespace tappadoo::qt
