#include "platform/ui/Screen.h"

#include "platform/ui/Window.h"

QRectF Screen::bounds() {
    if (Window* window = Window::mainWindow()) {
        return window->bounds();
    }
    return QRectF(0, 0, DefaultWidth, DefaultHeight);
}

QRectF Screen::applicationFrame() { return bounds().adjusted(0, StatusBarHeight, 0, 0); }
