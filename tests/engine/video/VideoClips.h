// Small test clips, each made with the ffmpeg command on first use and kept for the test suite: a
// red second followed by a blue one (H.264 in MP4, VP8 in WebM), a one-second clip, a sound
// without pictures, a clip cut off after its header (as an interrupted download leaves it) and a
// text file posing as a video.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "engine/TempFolder.h"

namespace chainline_test {

class VideoClips {
 public:
  std::filesystem::path RedBlueMp4() {
    return Made("red-blue.mp4", TwoColours() + " -c:v libx264 -preset ultrafast");
  }
  std::filesystem::path RedBlueWebm() {
    return Made("red-blue.webm", TwoColours() + " -c:v libvpx -b:v 200k");
  }
  // The same pictures with timestamps from 3 s on, as a cut from a longer recording has.
  std::filesystem::path RedBlueWebmFromThreeSeconds() {
    return Made("red-blue-offset.webm",
                TwoColours() + " -c:v libvpx -b:v 200k -output_ts_offset 3");
  }
  std::filesystem::path OneSecond() {
    return Made("short.mp4",
                "-f lavfi -i color=c=green:s=32x24:r=10:d=1 -c:v libx264 -preset ultrafast");
  }
  std::filesystem::path SoundOnly() {
    return Made("sound.mp4", "-f lavfi -i sine=duration=0.5 -c:a aac");
  }
  // Its container opens and names a two-second video, but no picture is left to decode.
  std::filesystem::path CutAfterItsHeader() {
    const std::filesystem::path whole =
        Made("header-first.mp4",
             "-f lavfi -i color=c=red:s=64x48:r=10:d=2 -pix_fmt yuv420p -c:v libx264 -preset "
             "ultrafast -movflags +faststart");
    const std::filesystem::path cut = folder_.path() / "cut.mp4";
    std::ifstream in(whole, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t pictures = bytes.find("mdat");
    EXPECT_NE(pictures, std::string::npos);
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, pictures + 4 + 16);
    return cut;
  }
  std::filesystem::path NotAVideo() {
    const std::filesystem::path file = folder_.path() / "notes.mp4";
    std::ofstream(file) << "only text posing as a video\n";
    return file;
  }
  std::filesystem::path Missing() const { return folder_.path() / "missing.mp4"; }

 private:
  static std::string TwoColours() {
    return "-f lavfi -i color=c=red:s=64x48:r=10:d=1 -f lavfi -i color=c=blue:s=64x48:r=10:d=1 "
           "-filter_complex [0][1]concat=n=2:v=1 -pix_fmt yuv420p";
  }
  std::filesystem::path Made(const std::string& name, const std::string& arguments) {
    const std::filesystem::path file = folder_.path() / name;
    if (made_[name]) return file;
    const std::string command =
        "ffmpeg -nostdin -v error -y " + arguments + " '" + file.string() + "'";
    made_[name] = std::system(command.c_str()) == 0;
    EXPECT_TRUE(made_[name]) << command << " (scripts/setup installs ffmpeg)";
    return file;
  }

  TempFolder folder_;
  std::map<std::string, bool> made_;
};

}  // namespace chainline_test
