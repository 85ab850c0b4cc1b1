#include "app/VelimoraApp.h"

START_JUCE_APPLICATION (VelimoraApp)
