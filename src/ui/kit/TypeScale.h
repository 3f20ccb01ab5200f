// SPDX-License-Identifier: MIT
#pragma once

namespace lorvo {

enum class FontWeight { regular, medium, semibold, bold };
enum class FontDesign { standard, rounded };

// A font of the design: the desktop's interface font at a size in points
// (device-independent pixels here) and weight.
struct FontToken {
    double size = 13;
    FontWeight weight = FontWeight::regular;
    FontDesign design = FontDesign::standard;
    bool monospacedDigits = false;

    friend constexpr bool operator==(const FontToken&, const FontToken&) = default;
};

struct TypeScale {
    TypeScale() = delete;

    static constexpr FontToken display{19, FontWeight::semibold, FontDesign::rounded, false};
    static constexpr FontToken headline{14, FontWeight::semibold};
    static constexpr FontToken body{13, FontWeight::regular};
    static constexpr FontToken label{12, FontWeight::medium};
    static constexpr FontToken captionStrong{11, FontWeight::semibold};
    static constexpr FontToken caption{11, FontWeight::regular};
    static constexpr FontToken captionDigits{11, FontWeight::regular, FontDesign::standard, true};
};

} // namespace lorvo
