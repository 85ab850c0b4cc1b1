#include "app/MainWindowGLContext.h"

juce::OpenGLContext& mainWindowGLContext()
{
    static juce::OpenGLContext context;
    return context;
}
