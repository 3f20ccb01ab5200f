#pragma once

namespace lorvo {

// An image the application shows (an application's icon), as the views'
// toolkit holds it; the kit's plain classes only pass it along.
class KitImage {
public:
    virtual ~KitImage() = default;
};

} // namespace lorvo
