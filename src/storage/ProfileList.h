// SPDX-License-Identifier: MIT
#pragma once

#include "model/Profile.h"

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

namespace lorvo {

// A profile that nobody changes once it is made, shared by every snapshot,
// change and undo step that holds it.
using SharedProfile = std::shared_ptr<const Profile>;

inline SharedProfile shareProfile(Profile profile) { return std::make_shared<const Profile>(std::move(profile)); }

// Profiles by value, equal when their profiles are: the same object, or equal field by field.
bool sameProfile(const SharedProfile& a, const SharedProfile& b);

// An ordered list of shared, immutable profiles that reads like a list of
// profiles. Copying it copies pointers; comparing two lists compares pointers
// before contents, so lists that share their profiles compare in a few steps.
class ProfileList {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using iterator_concept = std::random_access_iterator_tag;
        using value_type = Profile;
        using difference_type = std::ptrdiff_t;
        using pointer = const Profile*;
        using reference = const Profile&;

        const_iterator() = default;
        explicit const_iterator(std::vector<SharedProfile>::const_iterator at) : at_(at) {}

        reference operator*() const { return **at_; }
        pointer operator->() const { return at_->get(); }
        reference operator[](difference_type n) const { return *at_[n]; }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) { return const_iterator(at_++); }
        const_iterator& operator--() {
            --at_;
            return *this;
        }
        const_iterator operator--(int) { return const_iterator(at_--); }
        const_iterator& operator+=(difference_type n) {
            at_ += n;
            return *this;
        }
        const_iterator& operator-=(difference_type n) {
            at_ -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
        friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
        friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.at_ - b.at_; }
        friend bool operator==(const const_iterator&, const const_iterator&) = default;
        friend auto operator<=>(const const_iterator&, const const_iterator&) = default;

    private:
        std::vector<SharedProfile>::const_iterator at_;
    };
    using iterator = const_iterator;
    using value_type = Profile;
    using size_type = std::size_t;
    using reference = const Profile&;
    using const_reference = const Profile&;

    ProfileList() = default;
    // Each profile becomes a shared one of its own.
    ProfileList(std::vector<Profile> profiles);
    ProfileList(std::initializer_list<Profile> profiles);
    explicit ProfileList(std::vector<SharedProfile> profiles) : profiles_(std::move(profiles)) {}

    const_iterator begin() const { return const_iterator(profiles_.begin()); }
    const_iterator end() const { return const_iterator(profiles_.end()); }
    std::size_t size() const { return profiles_.size(); }
    bool empty() const { return profiles_.empty(); }
    const Profile& operator[](std::size_t index) const { return *profiles_[index]; }
    const Profile& at(std::size_t index) const { return *profiles_.at(index); }
    const Profile& front() const { return *profiles_.front(); }
    const Profile& back() const { return *profiles_.back(); }

    // The shared profile at `index`, to hand on without a copy.
    const SharedProfile& shared(std::size_t index) const { return profiles_[index]; }
    const std::vector<SharedProfile>& shared() const { return profiles_; }

    void reserve(std::size_t count) { profiles_.reserve(count); }
    void push_back(Profile profile) { profiles_.push_back(shareProfile(std::move(profile))); }
    void push_back(SharedProfile profile) { profiles_.push_back(std::move(profile)); }
    // Puts `profile` in place of the one at `index`.
    void set(std::size_t index, Profile profile) { profiles_[index] = shareProfile(std::move(profile)); }
    void set(std::size_t index, SharedProfile profile) { profiles_[index] = std::move(profile); }
    void clear() { profiles_.clear(); }

    // Copies of the profiles, for a caller that changes them.
    std::vector<Profile> copies() const;
    operator std::vector<Profile>() const { return copies(); }

    friend bool operator==(const ProfileList& a, const ProfileList& b);
    friend bool operator==(const ProfileList& a, const std::vector<Profile>& b);

private:
    std::vector<SharedProfile> profiles_;
};

} // namespace lorvo
