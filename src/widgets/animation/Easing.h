#pragma once

/** The value at time t (ms since start) of a quantity that starts at b and changes by c over d ms, along
    one of eighteen Penner easing curves: 0-2 sine in/out/in-out, 3-5 quadratic, 6-8 circular, 9-11
    back, 12-14 elastic, 15-17 bounce (each in, out, in-out). Any other kind gives 0. Single precision
    throughout except the elastic powers of two. */
float computeEasing (int kind, float t, float b, float c, float d);
