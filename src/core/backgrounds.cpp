#include "core/backgrounds.h"

#include "platform/app.h"

bool Backgrounds::load(const std::array<std::string, 7>& files) {
    *this = Backgrounds{};
    for (std::size_t n = 1; n <= 6; ++n) {
        plat::Bitmap picture;
        if (!plat::loadNeededPicture(picture, files[n])) {
            failed_ = true;
            return false;
        }
        if (n == 1) slots_[0] = Slot{n, std::move(picture)};
    }
    files_ = files;
    return true;
}

const plat::Bitmap& Backgrounds::operator[](std::size_t k) {
    for (std::size_t s = 0; s < slots_.size(); ++s)
        if (slots_[s].index == k && k != 0) {
            last_ = s;
            return slots_[s].picture;
        }
    if (failed_ || k == 0 || k >= files_.size() || files_[k].empty()) return none_;
    // The slot not used last gives way; its picture is freed before the new one is read.
    last_ = 1 - last_;
    Slot& slot = slots_[last_];
    slot = Slot{};
    // A file removed or spoilt since start-up ends the game as at start-up, once.
    if (!plat::loadNeededPicture(slot.picture, files_[k])) {
        failed_ = true;
        return none_;
    }
    slot.index = k;
    return slot.picture;
}

int Backgrounds::held() const {
    int n = 0;
    for (const Slot& s : slots_) n += s.index != 0;
    return n;
}
