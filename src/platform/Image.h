// SPDX-License-Identifier: MIT
#pragma once

namespace lorvo {

// An image the platform made, such as an application's icon. Views draw it
// through their toolkit's own image type; everything below them only keeps it
// and sets the size it is shown at.
class Image {
public:
    struct Size {
        double width = 0; // points
        double height = 0;

        friend bool operator==(const Size&, const Size&) = default;
    };

    virtual ~Image() = default;

    virtual Size size() const = 0;
    virtual void setSize(Size size) = 0;
};

} // namespace lorvo
