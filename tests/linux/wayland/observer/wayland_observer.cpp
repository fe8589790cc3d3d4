// wayland_observer: an independent witness of what a native Wayland client receives, for the GNOME tests,
// the end-to-end tests and the benchmark. A full-screen window (or one of a given size) that prints one line
// per button press and release it gets:
//
//   ready width=1280 height=800                shown and sized; presses before this line were not seen
//   press button=1 x=640 y=200 global_x=640 global_y=200 event_ms=86400123 monotonic_us=86400123456
//   release button=1 x=640 y=200 global_x=640 global_y=200 event_ms=86400131 monotonic_us=86400131020
//
// button: 1 left, 2 middle, 3 right; x, y: the position in the window's own surface (logical pixels, as
// integers when they are whole); global_x, global_y: what the toolkit takes for the screen position (a
// Wayland client cannot know where its window is: full screen on a monitor at 0,0 it equals x, y);
// event_ms: the compositor's time stamp of the event; monotonic_us: this program's CLOCK_MONOTONIC when the
// event reached the window. Runs until SIGTERM or SIGINT, or until its stdin ends when stdin is a pipe.
//
// Run it with QT_QPA_PLATFORM=wayland; options: --windowed WxH (a plain window instead of full screen).
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QSocketNotifier>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {

long long MonotonicMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000LL + now.tv_nsec / 1000;
}

int ButtonNumber(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return 1;
        case Qt::MiddleButton:
            return 2;
        case Qt::RightButton:
            return 3;
        default:
            return 0;
    }
}

// Whole numbers print without a fraction, so that tests can compare exact pixels as text.
QByteArray Coordinate(double value) {
    return QByteArray::number(value, 'g', 10);
}

class ObserverWindow : public QRasterWindow {
protected:
    void mousePressEvent(QMouseEvent* event) override { Report("press", event); }
    void mouseReleaseEvent(QMouseEvent* event) override { Report("release", event); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, width(), height()), QColor(0x30, 0x60, 0x90));
    }

    void exposeEvent(QExposeEvent* event) override {
        QRasterWindow::exposeEvent(event);
        if (!m_ready && isExposed() && width() > 0 && height() > 0) {
            m_ready = true;
            std::printf("ready width=%d height=%d\n", width(), height());
        }
    }

    void resizeEvent(QResizeEvent* event) override {
        QRasterWindow::resizeEvent(event);
        if (m_ready) {
            std::printf("resized width=%d height=%d\n", width(), height());
        }
    }

private:
    // Qt's Wayland platform keeps one button event of a pointer frame (Qt 6.11 under KWin 6.7: of a left and
    // a right press in one frame only the right one came): what else went down or up is in the buttons' mask,
    // and is said first.
    void Report(const char* kind, QMouseEvent* event) {
        const long long received = MonotonicMicroseconds();
        const Qt::MouseButtons now = event->buttons();
        const Qt::MouseButtons changed =
            (event->type() == QEvent::MouseButtonPress ? now & ~m_buttons : m_buttons & ~now) &
            ~event->button();
        for (const Qt::MouseButton button : {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton}) {
            if (changed.testFlag(button)) {
                Print(kind, button, event, received);
            }
        }
        Print(kind, event->button(), event, received);
        m_buttons = now;
        event->accept();
    }

    static void Print(const char* kind, Qt::MouseButton button, const QMouseEvent* event,
                      long long received) {
        const QPointF local = event->position();
        const QPointF global = event->globalPosition();
        std::printf("%s button=%d x=%s y=%s global_x=%s global_y=%s event_ms=%llu monotonic_us=%lld\n", kind,
                    ButtonNumber(button), Coordinate(local.x()).constData(),
                    Coordinate(local.y()).constData(), Coordinate(global.x()).constData(),
                    Coordinate(global.y()).constData(), static_cast<unsigned long long>(event->timestamp()),
                    received);
    }

    Qt::MouseButtons m_buttons;
    bool m_ready = false;
};

bool StdinSignalsStop() {
    struct stat info {};
    return fstat(STDIN_FILENO, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Signals arrive through a descriptor watched by the event loop.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    const int signalFd = signalfd(-1, &stopSignals, SFD_CLOEXEC);

    QGuiApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("wayland")) {
        std::fprintf(stderr,
                     "wayland_observer: not a Wayland client (platform %s); set QT_QPA_PLATFORM=wayland\n",
                     qPrintable(QGuiApplication::platformName()));
        return 2;
    }
    QSize windowed;
    const QStringList arguments = app.arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--windowed") && i + 1 < arguments.size()) {
            const QStringList size = arguments[++i].split(QLatin1Char('x'));
            if (size.size() == 2) {
                windowed = QSize(size[0].toInt(), size[1].toInt());
            }
        } else {
            std::fprintf(stderr, "usage: wayland_observer [--windowed WxH]\n");
            return 1;
        }
    }

    QSocketNotifier stopSignalNotifier(signalFd, QSocketNotifier::Read);
    QObject::connect(&stopSignalNotifier, &QSocketNotifier::activated, &app, &QGuiApplication::quit);
    std::unique_ptr<QSocketNotifier> input;
    if (StdinSignalsStop()) {
        input = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(input.get(), &QSocketNotifier::activated, &app, [&] {
            char buffer[256];
            if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
                QGuiApplication::quit();
            }
        });
    }

    ObserverWindow window;
    window.setTitle(QStringLiteral("Tappadoo Wayland observer"));
    if (windowed.isValid() && !windowed.isEmpty()) {
        window.resize(windowed);
        window.show();
    } else {
        window.showFullScreen();
    }
    return app.exec();
}
