// The main window draws through the framework's OpenGL context (GLX on the X server): it opens, follows
// the window's size and lets mouse clicks reach the component under the drawing.
#include "imaging/output/PngImageWriter.h"
#include "support/GuiTestSupport.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <cstdlib>

namespace
{
    // Clears to blue with a yellow 20 x 20 square in the top-right corner of whatever size it is given.
    class GLView : public juce::Component, private juce::OpenGLRenderer
    {
    public:
        GLView()
        {
            context.setRenderer (this);
            context.setComponentPaintingEnabled (false);
            context.setContinuousRepainting (true);
            context.attachTo (*this);
        }

        ~GLView() override { context.detach(); }

        std::atomic<int> frames { 0 }, viewportWidth { 0 }, viewportHeight { 0 };
        std::atomic<int> rightPresses { 0 }, rightReleases { 0 }, otherPresses { 0 };

        void mouseDown (const juce::MouseEvent& e) override
        {
            (e.mods.isRightButtonDown() ? rightPresses : otherPresses)++;
        }
        void mouseUp (const juce::MouseEvent& e) override
        {
            if (e.mods.isRightButtonDown())
                rightReleases++;
        }

    private:
        void newOpenGLContextCreated() override {}
        void openGLContextClosing() override {}

        void renderOpenGL() override
        {
            using namespace juce::gl;
            const auto scale = context.getRenderingScale();
            const int w = juce::roundToInt (scale * getWidth());
            const int h = juce::roundToInt (scale * getHeight());
            glViewport (0, 0, w, h);
            glDisable (GL_SCISSOR_TEST);
            glClearColor (0.1f, 0.3f, 0.8f, 1.0f);
            glClear (GL_COLOR_BUFFER_BIT);
            glEnable (GL_SCISSOR_TEST);
            glScissor (w - 20, h - 20, 20, 20);
            glClearColor (1.0f, 0.9f, 0.0f, 1.0f);
            glClear (GL_COLOR_BUFFER_BIT);
            glDisable (GL_SCISSOR_TEST);
            viewportWidth = w;
            viewportHeight = h;
            frames++;
        }

        juce::OpenGLContext context;
    };

    template <typename Predicate>
    bool pumpUntil (Predicate done, int timeoutMs = 10000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! done())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }
        return true;
    }

    // The screen's pixels in the rectangle, as a system image.
    SxImageRgbaBytes* grabScreen (Display* display, juce::Rectangle<int> area)
    {
        XImage* shot = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                  (unsigned) area.getWidth(), (unsigned) area.getHeight(), AllPlanes, ZPixmap);
        if (shot == nullptr)
            return nullptr;
        auto* image = new SxImageRgbaBytes (area.getWidth(), area.getHeight());
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const unsigned long p = XGetPixel (shot, x, y);
                image->setPixel (packColor (255, (uint8_t) ((p >> 16) & 0xFF), (uint8_t) ((p >> 8) & 0xFF), (uint8_t) (p & 0xFF)), x, y);
            }
        XDestroyImage (shot);
        return image;
    }

    int red (PackedColor c) { return (int) ((c >> 8) & 0xFF); }
    int blue (PackedColor c) { return (int) ((c >> 24) & 0xFF); }
}

TEST (OpenGLWindow, OpensFollowsResizeAndPassesARightClick)
{
    const char* displayName = std::getenv ("DISPLAY");
    if (displayName == nullptr || *displayName == 0)
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    Display* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);

    {
        GLView view;
        view.setBounds (60, 60, 320, 240);
        view.addToDesktop (0);
        view.setVisible (true);
        view.toFront (true);

        ASSERT_TRUE (pumpUntil ([&] { return view.frames > 3 && view.viewportWidth == 320; }));

        view.setSize (480, 300);
        ASSERT_TRUE (pumpUntil ([&] { return view.viewportWidth == 480 && view.viewportHeight == 300; }));
        const int framesAfterResize = view.frames;
        ASSERT_TRUE (pumpUntil ([&] { return view.frames > framesAfterResize + 3; }));
        XSync (display, False);

        // The drawing fills the new size: blue inside, the yellow corner at the new top-right.
        // Other tests' windows share the display and may cover the view for a moment: raised and
        // grabbed again until the drawing shows (the checks below judge the last grab).
        const auto area = view.getScreenBounds();
        SxRef<SxImageRgbaBytes> shot;
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            shot = SxRef<SxImageRgbaBytes>::adopt (grabScreen (display, area));
            ASSERT_TRUE (shot);
            if (blue (shot->getPixel (240, 150)) > 170)
                break;
            view.toFront (true);
            const int frames = view.frames;
            pumpUntil ([&] { return view.frames > frames + 1; });
            XSync (display, False);
        }
        PngImageWriter().writeToFile (ImageWriteSource (*shot, {}, false), TestPaths::testOutput ("opengl-window.png"));
        const auto centre = shot->getPixel (240, 150);
        const auto corner = shot->getPixel (470, 10);
        const auto belowCorner = shot->getPixel (470, 40);
        EXPECT_LT (red (centre), 60);
        EXPECT_GT (blue (centre), 170);
        EXPECT_GT (red (corner), 200);
        EXPECT_LT (blue (corner), 60);
        EXPECT_LT (red (belowCorner), 60);

        // A right click on the drawn area reaches the component as a right-button press and release.
        // Other tests' windows share the display: a click another window took is clicked again.
        const auto target = area.getCentre();
        bool clicked = false;
        for (int attempt = 0; attempt < 10 && ! clicked; ++attempt)
        {
            view.toFront (true);
            XTestFakeMotionEvent (display, -1, target.x, target.y, CurrentTime);
            XTestFakeButtonEvent (display, 3, True, CurrentTime);
            XTestFakeButtonEvent (display, 3, False, CurrentTime);
            XFlush (display);
            clicked = pumpUntil ([&] { return view.rightPresses > 0 && view.rightReleases > 0; }, 4000);
        }
        EXPECT_TRUE (clicked);
        EXPECT_EQ (view.otherPresses, 0);
    }

    XCloseDisplay (display);
}
