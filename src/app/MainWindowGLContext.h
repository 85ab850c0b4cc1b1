#pragma once

#include <juce_opengl/juce_opengl.h>

// The OpenGL context the main window is drawn through once start-up has completed; one for the process.
juce::OpenGLContext& mainWindowGLContext();

// Attaches the context to the window, with the redraw that follows closing dialogs and popovers.
void attachMainWindowGLContext (juce::Component& window);
void detachMainWindowGLContext();
