#pragma once

// One corner of a dab's quad as the dab programs read it. Every value a dab carries travels with its
// four corners as vertex attributes (instead of per-dab uniforms), so that many dabs go to the GPU in
// one draw call and still blend one after another in list order.
struct DabVertex
{
    float position[2];       // "a_position": target pixels, the model matrix already applied
    float texCoord[2];       // "a_tex_coords": the corner of the tip in its atlas
    float color[4];          // "a_color": colour 1 as (red, green, blue, alpha) / 255
    float color2[4];         // "a_color2"
    float color3[4];         // "a_color3"
    float opacity;           // "a_opacity"
    float options[3];        // "a_options"
    float dabPosition[2];    // "a_pos": the dab's position without the draw offset (or a canvas offset)
    float canvasStrength;    // "a_canvas_strength"
    float fade1[2];          // "a_fade1_coords"
    float fade2[2];          // "a_fade2_coords"
};

// The attribute names in the order of their indices; the first two are bound to 0 and 1.
namespace DabAttributes
{
    constexpr const char* position = "a_position";
    constexpr const char* texCoords = "a_tex_coords";
    constexpr const char* color = "a_color";
    constexpr const char* color2 = "a_color2";
    constexpr const char* color3 = "a_color3";
    constexpr const char* opacity = "a_opacity";
    constexpr const char* options = "a_options";
    constexpr const char* dabPosition = "a_pos";
    constexpr const char* canvasStrength = "a_canvas_strength";
    constexpr const char* fade1 = "a_fade1_coords";
    constexpr const char* fade2 = "a_fade2_coords";
}
