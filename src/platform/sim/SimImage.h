// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Image.h"

#include <string>

namespace lorvo {

// An image known by a name, standing in for a real icon.
class SimImage final : public Image {
public:
    explicit SimImage(std::string name, Size size = {128, 128}) : name_(std::move(name)), size_(size) {}

    const std::string& name() const { return name_; }
    Size size() const override { return size_; }
    void setSize(Size size) override { size_ = size; }

private:
    std::string name_;
    Size size_;
};

} // namespace lorvo
