#include "platform/linux/kde/capture/HelperWindow.h"

#include <QSocketNotifier>

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstring>

#include "wayland/xdg-shell-client-protocol.h"

namespace tappadoo::kde {
namespace {

// Small, but not so small that a compositor takes it for a broken buffer; it is never on a screen.
constexpr int kSide = 2;
constexpr int kStride = kSide * 4;
constexpr int kBytes = kStride * kSide;
// A compositor configures a new window in its answer to the first commit; a few more rounds are patience.
constexpr int kConfigureRounds = 10;

}  // namespace

struct HelperWindow::Connection {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wmBase = nullptr;
    wl_surface* surface = nullptr;
    xdg_surface* shellSurface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    wl_buffer* buffer = nullptr;
    bool configured = false;
    std::unique_ptr<QSocketNotifier> notifier;

    ~Connection() {
        notifier.reset();
        if (toplevel != nullptr) {
            xdg_toplevel_destroy(toplevel);
        }
        if (shellSurface != nullptr) {
            xdg_surface_destroy(shellSurface);
        }
        if (surface != nullptr) {
            wl_surface_destroy(surface);
        }
        if (buffer != nullptr) {
            wl_buffer_destroy(buffer);
        }
        if (wmBase != nullptr) {
            xdg_wm_base_destroy(wmBase);
        }
        if (shm != nullptr) {
            wl_shm_destroy(shm);
        }
        if (compositor != nullptr) {
            wl_compositor_destroy(compositor);
        }
        if (registry != nullptr) {
            wl_registry_destroy(registry);
        }
        if (display != nullptr) {
            // Closing the connection is what removes the window at once, also when requests above could not
            // be sent any more.
            wl_display_flush(display);
            wl_display_disconnect(display);
        }
    }

    static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t /*version*/) {
        auto* self = static_cast<Connection*>(data);
        if (std::strcmp(interface, wl_compositor_interface.name) == 0 && self->compositor == nullptr) {
            self->compositor =
                static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
        } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && self->shm == nullptr) {
            self->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
        } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0 && self->wmBase == nullptr) {
            self->wmBase =
                static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
            static const xdg_wm_base_listener listener = {&Connection::Ping};
            xdg_wm_base_add_listener(self->wmBase, &listener, self);
        }
    }
    static void GlobalRemoved(void*, wl_registry*, uint32_t) {}

    // A window that does not answer is shown as hung by KWin.
    static void Ping(void* /*data*/, xdg_wm_base* wmBase, uint32_t serial) {
        xdg_wm_base_pong(wmBase, serial);
    }

    static void SurfaceConfigure(void* data, xdg_surface* shellSurface, uint32_t serial) {
        auto* self = static_cast<Connection*>(data);
        xdg_surface_ack_configure(shellSurface, serial);
        if (self->configured) {
            wl_surface_commit(self->surface);
        }
        self->configured = true;
    }
    // The window keeps its size whatever KWin proposes, and closes only with the capture.
    static void ToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
    static void ToplevelClose(void*, xdg_toplevel*) {}

    bool MakeBuffer(std::string* error) {
        const int fd = memfd_create("tappadoo-relay", MFD_CLOEXEC);
        if (fd < 0) {
            *error = std::string("no shared memory for its window: ") + std::strerror(errno);
            return false;
        }
        if (ftruncate(fd, kBytes) != 0) {
            *error = std::string("no shared memory for its window: ") + std::strerror(errno);
            close(fd);
            return false;
        }
        // Zero bytes: fully transparent pixels.
        wl_shm_pool* pool = wl_shm_create_pool(shm, fd, kBytes);
        buffer = wl_shm_pool_create_buffer(pool, 0, kSide, kSide, kStride, WL_SHM_FORMAT_ARGB8888);
        wl_shm_pool_destroy(pool);
        close(fd);
        return true;
    }

    bool Open(const std::string& caption, std::string* error) {
        display = wl_display_connect(nullptr);
        if (display == nullptr) {
            *error = "no Wayland compositor answers (WAYLAND_DISPLAY)";
            return false;
        }
        registry = wl_display_get_registry(display);
        static const wl_registry_listener registryListener = {&Connection::Global,
                                                              &Connection::GlobalRemoved};
        wl_registry_add_listener(registry, &registryListener, this);
        if (wl_display_roundtrip(display) < 0) {
            *error = "the Wayland connection failed";
            return false;
        }
        if (compositor == nullptr || shm == nullptr || wmBase == nullptr) {
            *error = "the Wayland compositor offers no wl_compositor, wl_shm or xdg_wm_base";
            return false;
        }
        surface = wl_compositor_create_surface(compositor);
        shellSurface = xdg_wm_base_get_xdg_surface(wmBase, surface);
        static const xdg_surface_listener surfaceListener = {&Connection::SurfaceConfigure};
        xdg_surface_add_listener(shellSurface, &surfaceListener, this);
        toplevel = xdg_surface_get_toplevel(shellSurface);
        static const xdg_toplevel_listener toplevelListener = {&Connection::ToplevelConfigure,
                                                               &Connection::ToplevelClose, nullptr, nullptr};
        xdg_toplevel_add_listener(toplevel, &toplevelListener, this);
        xdg_toplevel_set_title(toplevel, caption.c_str());
        xdg_toplevel_set_app_id(toplevel, "org.tappadoo.Tappadoo.relay");
        wl_surface_commit(surface);
        for (int round = 0; !configured; ++round) {
            if (round == kConfigureRounds || wl_display_roundtrip(display) < 0) {
                *error = "the Wayland compositor did not configure the window";
                return false;
            }
        }
        if (!MakeBuffer(error)) {
            return false;
        }
        wl_surface_attach(surface, buffer, 0, 0);
        wl_surface_damage(surface, 0, 0, kSide, kSide);
        wl_surface_commit(surface);
        // Back from the compositor: the window is mapped before the parts in KWin look for it.
        if (wl_display_roundtrip(display) < 0) {
            *error = "the Wayland connection failed";
            return false;
        }
        // Answers given while the round trips above dispatched (pong, acknowledged configure) are still
        // queued here; KWin takes a window that does not answer for hung and delays its moves.
        if (wl_display_flush(display) < 0) {
            *error = "the Wayland connection failed";
            return false;
        }
        notifier = std::make_unique<QSocketNotifier>(wl_display_get_fd(display), QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [this] { Service(); });
        return true;
    }

    void Service() {
        // The socket has data: reading it cannot block.
        if (wl_display_dispatch(display) < 0) {
            // The compositor has gone; nothing more comes from this connection.
            notifier->setEnabled(false);
            return;
        }
        wl_display_flush(display);
    }
};

HelperWindow::HelperWindow(const std::string& caption) : m_connection(std::make_unique<Connection>()) {
    if (!m_connection->Open(caption, &m_error)) {
        m_connection.reset();
    }
}

HelperWindow::~HelperWindow() = default;

bool HelperWindow::Valid() const {
    return m_connection != nullptr;
}

const std::string& HelperWindow::Error() const {
    return m_error;
}

}  // namespace tappadoo::kde
