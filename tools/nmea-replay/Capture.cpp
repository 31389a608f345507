#include "Capture.h"

#include "receiver/CaptureBursts.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

std::vector<std::string> LoadBursts(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    const std::string capture{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<std::string> bursts;
    for (TCaptureBurst& burst : CaptureBursts(capture))
        bursts.push_back(std::move(burst.Text));
    return bursts;
}
