/*
 * Draw mode under X11: openWindowPresenter opens the display, picks a double-buffered RGBA visual,
 * and creates and maps a 320x240 window with a current GLX context, then hands all three to a
 * GlxPresenter that owns them. Each present call waits out the scripted frame time, clears the
 * window to a new shade, swaps buffers and, when a log file is named, records the interval since
 * the previous swap. The destructor writes that log and releases the context, window and display.
 */
#include "draw.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <chrono>
#include <fstream>
#include <string>
#include <utility>
#include <vector>
#include <thread>

namespace gamesim {

namespace {

class GlxPresenter final : public Presenter {
  public:
    GlxPresenter(Display* display, Window window, GLXContext context, std::string logFile)
        : display_(display), window_(window), context_(context), logFile_(std::move(logFile)),
          last_(std::chrono::steady_clock::now()) {}
    // The log is written before teardown, from shown_, so each frame presented since construction
    // gives one line.
    ~GlxPresenter() override {
        if (!logFile_.empty()) {
            std::ofstream out(logFile_, std::ios::binary | std::ios::trunc);
            for (const auto& f : shown_)
                out << f.us << ' ' << f.play << '\n';
        }
        glXMakeCurrent(display_, None, nullptr);
        glXDestroyContext(display_, context_);
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }

    void present(double frameMs, int play) override {
        // Paced from the last swap, so each frame takes its scripted time plus
        // what the swap and the scheduler add: never less than scripted.
        const auto due = last_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::duration<double, std::milli>(frameMs));
        std::this_thread::sleep_until(due);
        // The shade steps through 64 values, so each swap shows a different colour from the one
        // before.
        const float shade = static_cast<float>(++frames_ % 64) / 64.0f;
        glClearColor(shade, 0.2f, 1.0f - shade, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glXSwapBuffers(display_, window_);
        const auto now = std::chrono::steady_clock::now();
        if (!logFile_.empty())
            shown_.push_back(
                {std::chrono::duration_cast<std::chrono::microseconds>(now - last_).count(), play});
        last_ = now;
        // Every pending X event, such as those selected by StructureNotifyMask, is read and
        // dropped so none pile up between frames.
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
        }
    }

  private:
    Display* display_;
    Window window_;
    GLXContext context_;
    std::string logFile_;
    struct Shown {
        long long us;
        int play;
    };
    std::vector<Shown> shown_;
    // Starts at construction, so the first logged interval runs from the window's opening to the
    // first swap.
    std::chrono::steady_clock::time_point last_;
    unsigned long frames_ = 0;
};

} // namespace

std::unique_ptr<Presenter> openWindowPresenter(std::string& error, const std::string& logFile) {
    // A null display name means the one that DISPLAY names.
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        error = "--draw cannot open the display (is DISPLAY set?)";
        return nullptr;
    }
    // At least one bit per colour channel is asked for, so any double-buffered RGBA visual
    // qualifies.
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 1, GLX_GREEN_SIZE, 1,
                        GLX_BLUE_SIZE, 1, None};
    XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    if (!visual) {
        XCloseDisplay(display);
        error = "--draw finds no double-buffered OpenGL visual on the display";
        return nullptr;
    }
    const Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes set{};
    set.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    set.event_mask = StructureNotifyMask;
    const Window window = XCreateWindow(display, root, 0, 0, 320, 240, 0, visual->depth,
                                        InputOutput, visual->visual, CWColormap | CWEventMask, &set);
    XStoreName(display, window, "gamesim");
    XMapWindow(display, window);
    // True asks for direct rendering; the visual info is freed once the context has been created
    // from it.
    GLXContext context = glXCreateContext(display, visual, nullptr, True);
    XFree(visual);
    if (!context || !glXMakeCurrent(display, window, context)) {
        if (context) glXDestroyContext(display, context);
        XDestroyWindow(display, window);
        XCloseDisplay(display);
        error = "--draw cannot make an OpenGL context current";
        return nullptr;
    }
    // Waits until the server has handled the window and context requests before the first frame is
    // drawn.
    XSync(display, False);
    return std::make_unique<GlxPresenter>(display, window, context, logFile);
}

} // namespace gamesim
