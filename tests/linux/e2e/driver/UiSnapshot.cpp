#include "UiSnapshot.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstring>

#include "Clock.h"

namespace e2e {
namespace {

std::string Text(const QJsonValue& value) {
    return value.toString().toStdString();
}

Rect RectOf(const QJsonValue& value) {
    const QJsonArray array = value.toArray();
    if (array.size() != 4) {
        return {};
    }
    return {array[0].toInt(), array[1].toInt(), array[2].toInt(), array[3].toInt()};
}

std::vector<std::string> Texts(const QJsonValue& value) {
    std::vector<std::string> texts;
    for (const QJsonValue& item : value.toArray()) {
        texts.push_back(Text(item));
    }
    return texts;
}

Control ControlOf(const QJsonObject& object) {
    Control control;
    control.objectName = Text(object["objectName"]);
    control.className = Text(object["class"]);
    control.kind = Text(object["kind"]);
    control.text = Text(object["text"]);
    control.alignment = Text(object["alignment"]);
    control.enabled = object["enabled"].toBool();
    control.visible = object["visible"].toBool();
    control.focus = object["focus"].toBool();
    control.checkable = object["checkable"].toBool();
    control.checked = object["checked"].toBool();
    control.sunken = object["sunken"].toBool();
    control.rect = RectOf(object["rect"]);
    for (const QJsonValue& column : object["columns"].toArray()) {
        control.columnTitles.push_back(Text(column.toObject()["title"]));
        control.columnAlignments.push_back(Text(column.toObject()["alignment"]));
        control.columnWidths.push_back(column.toObject()["width"].toInt(-1));
    }
    for (const QJsonValue& row : object["rows"].toArray()) {
        control.rows.push_back(Texts(row));
    }
    for (const QJsonValue& row : object["cellAlignments"].toArray()) {
        control.cellAlignments.push_back(Texts(row));
    }
    control.rowCount = object["rowCount"].toInt();
    control.selectsRows = object["selectsRows"].toBool();
    return control;
}

Window WindowOf(const QJsonObject& object) {
    Window window;
    window.objectName = Text(object["objectName"]);
    window.className = Text(object["class"]);
    window.title = Text(object["title"]);
    window.owner = Text(object["owner"]);
    window.winId = Text(object["winId"]);
    window.visible = object["visible"].toBool();
    window.active = object["active"].toBool();
    window.modal = object["modal"].toBool();
    window.stayOnTop = object["stayOnTop"].toBool();
    window.tool = object["tool"].toBool();
    window.hasIcon = object["hasIcon"].toBool();
    window.frame = RectOf(object["frame"]);
    window.client = RectOf(object["client"]);
    for (const QJsonValue& margin : object["frameMargins"].toArray()) {
        window.frameMargins.push_back(margin.toInt());
    }
    for (const QJsonValue& control : object["controls"].toArray()) {
        window.controls.push_back(ControlOf(control.toObject()));
    }
    if (object.contains("messageBox")) {
        const QJsonObject box = object["messageBox"].toObject();
        MessageBoxInfo info;
        info.text = Text(box["text"]);
        info.icon = Text(box["icon"]);
        for (const QJsonValue& button : box["buttons"].toArray()) {
            info.buttons.push_back({Text(button.toObject()["text"]), RectOf(button.toObject()["rect"])});
        }
        window.messageBox = info;
    }
    if (object.contains("fileDialog")) {
        const QJsonObject dialog = object["fileDialog"].toObject();
        FileDialogInfo info;
        info.acceptMode = Text(dialog["acceptMode"]);
        info.nameFilters = Texts(dialog["nameFilters"]);
        info.defaultSuffix = Text(dialog["defaultSuffix"]);
        info.directory = Text(dialog["directory"]);
        info.fileName = Text(dialog["fileName"]);
        info.fileNameRect = RectOf(dialog["fileNameRect"]);
        info.confirmOverwrite = dialog["confirmOverwrite"].toBool();
        window.fileDialog = info;
    }
    return window;
}

}  // namespace

std::string ToString(const Rect& rect) {
    return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x" +
           std::to_string(rect.height);
}

const Control* Window::Find(const std::string& name) const {
    for (const Control& control : controls) {
        if (control.objectName == name) {
            return &control;
        }
    }
    return nullptr;
}

std::vector<const Control*> Window::OfClass(const std::string& name) const {
    std::vector<const Control*> found;
    for (const Control& control : controls) {
        if (control.className == name && control.visible) {
            found.push_back(&control);
        }
    }
    return found;
}

const Window* UiSnapshot::WindowWith(const std::string& controlName) const {
    for (const Window& window : windows) {
        if (window.Find(controlName) != nullptr) {
            return &window;
        }
    }
    return nullptr;
}

const Control* UiSnapshot::Find(const std::string& controlName) const {
    const Window* window = WindowWith(controlName);
    return window != nullptr ? window->Find(controlName) : nullptr;
}

std::vector<const Window*> UiSnapshot::VisibleOfClass(const std::string& className) const {
    std::vector<const Window*> found;
    for (const Window& window : windows) {
        if (window.className == className && window.visible) {
            found.push_back(&window);
        }
    }
    return found;
}

const Window* UiSnapshot::ActiveModal() const {
    if (activeModal < 0 || activeModal >= static_cast<int>(windows.size())) {
        return nullptr;
    }
    return &windows[static_cast<size_t>(activeModal)];
}

std::optional<UiSnapshot> ParseUiSnapshot(const std::string& json) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json));
    if (!document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    UiSnapshot snapshot;
    snapshot.json = json;
    snapshot.pid = root["pid"].toInteger();
    for (const QJsonValue& window : root["windows"].toArray()) {
        snapshot.windows.push_back(WindowOf(window.toObject()));
    }
    snapshot.activeModal = root["activeModal"].toInt(-1);
    snapshot.trayAvailable = root["trayAvailable"].toBool();
    for (const QJsonValue& value : root["trayIcons"].toArray()) {
        const QJsonObject icon = value.toObject();
        snapshot.trayIcons.push_back({icon["visible"].toBool(), RectOf(icon["rect"])});
    }
    return snapshot;
}

std::optional<UiSnapshot> FetchUiSnapshot(const std::string& socketPath, int timeoutMs) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return std::nullopt;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    std::string json;
    bool complete = false;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
        const double end = NowMs() + timeoutMs;
        char buffer[65536];
        while (NowMs() < end) {
            pollfd readable{fd, POLLIN, 0};
            if (poll(&readable, 1, static_cast<int>(end - NowMs()) + 1) <= 0) {
                continue;
            }
            const ssize_t got = read(fd, buffer, sizeof(buffer));
            if (got <= 0) {
                complete = got == 0;
                break;
            }
            json.append(buffer, static_cast<size_t>(got));
        }
    }
    close(fd);
    if (!complete) {
        return std::nullopt;
    }
    return ParseUiSnapshot(json);
}

}  // namespace e2e
