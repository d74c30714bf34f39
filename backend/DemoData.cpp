/*
 * Fills a backend with demo content: one game with placements and mediation, five advertised
 * projects, and their pictures and clips. EnsureDemoData decides between a full seed, a renewal of
 * media files and doing nothing. SeedDemoData makes the files first and then adds the rows in one
 * transaction, through the Admin functions, so demo rows meet the same checks as an admin's input.
 * kAdvertised and FilesOf drive both halves, which keeps the stored links and the files on disk in
 * step. A file is made under a temporary name, checked, synced and then renamed into place.
 */
#include "backend/DemoData.h"

#include <fcntl.h>
#include <spawn.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "backend/Admin.h"

// POSIX leaves it to the program to declare this; Spawn passes it on so that the child gets the
// same environment, PATH included.
extern char** environ;

namespace backend {

namespace {

struct Colour {
  unsigned char r, g, b;
};

// An advertised project: the fields for its rows, and the colours and hue that make its media tell
// it apart from the others.
struct DemoGame {
  int id;
  std::string_view name;
  Brands brand;
  ProjectCategory category;
  CampaignType scope;
  std::string_view bundle;
  // Given to AddProject as plain text, which stores its digest.
  std::string_view signature;
  std::array<std::string_view, 2> promo;
  // Top and bottom of the gradient in DrawPicture.
  Colour light, dark;
  int hue;  // degrees, tints the demo videos
};

// Chainline Rush (Quillby, Racing) sees the first four: by locality, brand, category and the
// universal campaign. The fifth runs a brand campaign for another brand and is not shown to it.
constexpr std::array<DemoGame, 5> kAdvertised{{
    {2001,
     "Pebble Drift",
     Brands::Quillby,
     ProjectCategory::Racing,
     CampaignType::LocalCampaign,
     "com.quillby.pebbledrift",
     "QBY-pebble-drift-5d0b7e2a91c34f68a1e2",
     {"Drift through pebble canyons!", "One thumb, a hundred turns."},
     {250, 196, 90},
     {178, 84, 32},
     0},
    {2002,
     "Lantern Keep",
     Brands::Quillby,
     ProjectCategory::Puzzle,
     CampaignType::BrandCampaign,
     "com.quillby.lanternkeep",
     "QBY-lantern-keep-0a9c4e71b2d84c3f5e6a",
     {"Light every lantern in the keep.", "Calm puzzles for long evenings."},
     {120, 200, 255},
     {30, 60, 140},
     90},
    {2003,
     "Gullwing Derby",
     Brands::Marrowind,
     ProjectCategory::Racing,
     CampaignType::CategoryCampaign,
     "com.marrowind.gullwingderby",
     "MRW-gullwing-derby-6e1f0c9a3b7d42e58a1c",
     {"Race the gulls along the cliffs.", "Tilt, boost, and take the derby."},
     {150, 235, 140},
     {30, 110, 60},
     180},
    {2004,
     "Orchard Stack",
     Brands::Tessaline,
     ProjectCategory::Casual,
     CampaignType::UniversalCampaign,
     "com.tessaline.orchardstack",
     "TSL-orchard-stack-9b3e5a0c7d1f46a2b8e4",
     {"Stack the orchard sky-high.", "Pick, drop, and balance the harvest."},
     {255, 150, 170},
     {150, 30, 70},
     270},
    {2005,
     "Mossback Tactics",
     Brands::Duskhollow,
     ProjectCategory::Strategy,
     CampaignType::BrandCampaign,
     "com.duskhollow.mossback",
     "DSK-mossback-tactics-2c8e0f6b4a1d93e7c5b0",
     {"Lead the turtle legion.", "Slow and steady wins the war."},
     {200, 190, 140},
     {70, 80, 40},
     45},
}};

// The stores the advertised projects are listed in. UDP is left out here, while SeedGame has its
// own list that includes it.
constexpr std::array<Platforms, 3> kStores{Platforms::Google, Platforms::Apple, Platforms::Amazon};

// Apple links are built from the number and the others from the bundle: id 2001 gives a link
// ending in "id647812001". The default branch serves Google and also UDP, which SeedGame asks for.
std::string StoreLink(Platforms platform, std::string_view bundle, int id) {
  switch (platform) {
    case Platforms::Apple:
      return "https://apps.apple.com/app/id64781" + std::to_string(id);
    case Platforms::Amazon:
      return "https://www.amazon.com/gp/mas/dl/android?p=" + std::string(bundle);
    default:
      return "https://play.google.com/store/apps/details?id=" + std::string(bundle);
  }
}

// The media of one advertised project: link, format and how it is made.
struct DemoFile {
  // Relative to the media folder: the same text is stored by AddMedia and used by WriteDemoMedia
  // as the path on disk.
  std::string link;
  AdTypes type;
  int width, height;  // 0 for a video
};

// Links begin with the project's number and a slash because AddMedia refuses others. The order of
// the pictures matters: WriteDemoMedia numbers them as it meets them, and the number changes the
// drawing.
std::vector<DemoFile> FilesOf(int id) {
  std::string folder = std::to_string(id) + "/";
  return {{folder + "icon.png", AdTypes::ICON, 128, 128},
          {folder + "still-1.png", AdTypes::INTERSTITIAL, 640, 360},
          {folder + "still-2.png", AdTypes::INTERSTITIAL, 640, 360},
          {folder + "video.mp4", AdTypes::VIDEO, 0, 0},
          {folder + "intervideo.mp4", AdTypes::INTERSTITIALVIDEO, 0, 0}};
}

engine::Status SeedGame(Database& db) {
  const std::array<Platforms, 4> platforms{Platforms::Google, Platforms::Apple, Platforms::Amazon,
                                           Platforms::UDP};
  for (Platforms platform : platforms) {
    ProjectRecord game;
    game.id = kDemoProjectId;
    game.platform = platform;
    game.name = "Chainline Rush";
    game.brand = Brands::Quillby;
    game.category = ProjectCategory::Racing;
    game.storeLink = StoreLink(platform, "com.quillby.chainlinerush", kDemoProjectId);
    game.testAds = true;
    game.showAds = true;
    game.showCrossPromo = true;
    game.enableLog = true;
    game.campaignType = 0;
    game.campaignOverride = 3;
    // The project must be stored for this platform before its placements, since AddPlacement looks
    // up that very pair.
    if (auto added = AddProject(db, game, kDemoSignature); !added) return added;
    using P = PlacementNames;
    using T = PlacementTypes;
    const std::array<std::pair<P, T>, 7> placements{{{P::MainMenu, T::Both},
                                                     {P::LevelSelection, T::Network},
                                                     {P::PlayerSelection, T::CrossPromo},
                                                     {P::LoadingScreen, T::CrossPromo},
                                                     {P::PauseScreen, T::Network},
                                                     {P::LevelComplete, T::Both},
                                                     {P::LevelFailed, T::Both}}};
    for (auto [name, type] : placements) {
      // LevelSelection is stored with use false and the other six with true, so the demo also
      // covers a placement that is switched off.
      PlacementRow row{kDemoProjectId, platform, name, type, name != P::LevelSelection};
      if (auto added = AddPlacement(db, row); !added) return added;
    }
  }
  return engine::Ok();
}

// Needs SeedGame to have run, as AddBanner and AddKey look up the project. There is no banner for
// UDP because AddBanner refuses one.
engine::Status SeedMediation(Database& db) {
  const std::array<BannerRow, 3> banners{{{kDemoProjectId, Platforms::Google, 4, 2, 30.0},
                                          {kDemoProjectId, Platforms::Apple, 3, 1, 45.0},
                                          {kDemoProjectId, Platforms::Amazon, 1, 2, 25.0}}};
  for (const BannerRow& row : banners)
    if (auto added = AddBanner(db, row); !added) return added;
  const std::array<std::pair<Platforms, std::string_view>, 3> stores{
      {{Platforms::Google, "g"}, {Platforms::Apple, "a"}, {Platforms::Amazon, "z"}}};
  for (auto [platform, tag] : stores) {
    std::string t(tag);
    // The store's letter goes into the keys so that they differ from store to store. FBAppId must
    // end in a digit, so the letter's character code modulo 10 is used: in ASCII 'g' is 103 and
    // gives 3, 'a' is 97 and gives 7, 'z' is 122 and gives 2.
    const std::array<std::pair<std::string_view, std::string>, 5> keys{{
        {"ISKey", "1c2f" + t + "7e90b"},
        {"AdmobAppId", "ca-app-pub-3940256099942544~10270" + t},
        {"FBAppId", "10270000000000" + std::to_string(t[0] % 10)},
        {"GAGameKey", "5c6e1f0a2b3d4c5e6f7a8b9c0d1e2f" + t + t},
        {"GASecretKey", "9f901b6f22ff938d66151c64820c83a499e37e3" + t},
    }};
    for (const auto& [network, key] : keys)
      if (auto added = AddKey(db, {kDemoProjectId, platform, std::string(network), key}); !added)
        return added;
  }
  return AddKey(db, {kDemoProjectId, Platforms::UDP, "ISKey", "1c2fu7e90b"});
}

// Adds the project and its campaign once per store, but texts and media once per project, because
// those rows have no platform. Five projects make 15 project rows, 15 campaigns, 10 texts and 25
// media rows.
engine::Status SeedAdvertised(Database& db) {
  for (const DemoGame& game : kAdvertised) {
    for (Platforms platform : kStores) {
      ProjectRecord record;
      record.id = game.id;
      record.platform = platform;
      record.name = std::string(game.name);
      record.brand = game.brand;
      record.category = game.category;
      record.storeLink = StoreLink(platform, game.bundle, game.id);
      if (auto added = AddProject(db, record, game.signature); !added) return added;
      // Comes after AddProject for the same platform, which AddCampaign requires.
      if (auto added = AddCampaign(db, {game.id, platform, game.scope, true}); !added) return added;
    }
    for (std::string_view text : game.promo)
      if (auto added = AddPromoText(db, {game.id, std::string(text)}); !added) return added;
    for (const DemoFile& file : FilesOf(game.id))
      if (auto added = AddMedia(db, {game.id, file.type, file.link}); !added) return added;
  }
  return engine::Ok();
}

// A gradient from `light` to `dark` with a ring and diagonal stripes, different per project.
std::vector<unsigned char> DrawPicture(const DemoGame& game, int width, int height, int variant) {
  // Three bytes per pixel, rows packed without padding; 640 by 360 takes 691,200 bytes. The cast
  // comes first so that the product is computed in size_t.
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
  // Variant 0 centres the ring, odd variants put it at 0.7 of the width and other even ones at
  // 0.3: for the 640-pixel stills that is x = 448 for variant 1 and x = 192 for variant 2.
  float cx = width * (variant == 0 ? 0.5f : 0.3f + 0.4f * (variant % 2));
  float cy = height * 0.5f;
  float radius = std::min(width, height) * 0.32f;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Runs from 0 in the top row to 1 in the bottom row, so the height must be at least 2 to
      // avoid dividing by zero.
      float t = static_cast<float>(y) / static_cast<float>(height - 1);
      float r = game.light.r + (game.dark.r - game.light.r) * t;
      float g = game.light.g + (game.dark.g - game.light.g) * t;
      float b = game.light.b + (game.dark.b - game.light.b) * t;
      float d = std::hypot(x - cx, y - cy);
      // The ring reaches 12 percent of the radius to either side: on the 128-pixel icon the radius
      // is about 41 and the ring spans about 5 pixels inwards and outwards.
      bool ring = std::abs(d - radius) < radius * 0.12f;
      // Bands of x + y are 24 wide and one in four is darkened; the variant shifts them by 17.
      // Starting at 1.2 radii keeps the stripes clear of the ring, which ends at 1.12.
      bool stripe = ((x + y + variant * 17) / 24) % 4 == 0 && d > radius * 1.2f;
      float shade = ring ? 1.35f : (stripe ? 0.85f : 1.0f);
      unsigned char* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
      // The ring brightens by 1.35, so 250 becomes 337.5 and has to be capped: converting a float
      // beyond 255 to unsigned char is undefined.
      p[0] = static_cast<unsigned char>(std::min(255.0f, r * shade));
      p[1] = static_cast<unsigned char>(std::min(255.0f, g * shade));
      p[2] = static_cast<unsigned char>(std::min(255.0f, b * shade));
    }
  }
  return pixels;
}

// Turns "icon.png" into "icon.png.part.png". Keeping the ending matters to Commit, whose check
// recognises a picture by ".png". Staying in the same folder keeps the later rename within one
// file system.
std::filesystem::path TempName(const std::filesystem::path& file) {
  std::filesystem::path temp = file;
  temp += ".part";
  temp += file.extension();  // for people: ffmpeg is told the format
  return temp;
}

// Starts a program with arguments, without a shell.
engine::Result<pid_t> Spawn(const std::vector<std::string>& arguments) {
  // The pointers refer to the strings in `arguments`, which must stay unchanged until the spawn
  // call returns. The list has to end with a null pointer.
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so errno is not consulted. POSIX also allows a
  // failed start to show up as a child that exits with 127, which ExitedWell then reports.
  if (int error = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ); error != 0)
    return engine::Fail("demo media: cannot run " + arguments[0] + ": " +
                        std::generic_category().message(error) +
                        " (scripts/setup installs ffmpeg)");
  return pid;
}

// Blocks until the child ends and reaps it, so it may be called once per pid. A wait interrupted
// by a signal is repeated; a child killed by a signal counts as failed.
bool ExitedWell(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Low frame rate and a small size keep the clips about 20 to 100 KB and quick to make.
std::vector<std::string> VideoCommand(const std::filesystem::path& out, int hue,
                                      bool interstitial) {
  // ffmpeg generates the picture itself from a test pattern, so no input file is needed. At 8
  // frames a second the interstitial clip has 80 frames and the other 96.
  std::string source = std::string(interstitial ? "testsrc2" : "testsrc") +
                       "=duration=" + (interstitial ? "10" : "12") + ":size=320x180:rate=8";
  // With -nostdin ffmpeg cannot ask before overwriting, so -y answers in advance. The yuv420p
  // format needs an even width and height, which 320x180 satisfies.
  return {"ffmpeg",
          "-nostdin",
          "-v",
          "error",
          "-y",
          "-f",
          "lavfi",
          "-i",
          source,
          "-vf",
          "hue=h=" + std::to_string(hue),
          "-c:v",
          "libx264",
          "-preset",
          "veryfast",
          "-crf",
          "32",
          "-threads",
          "1",
          "-pix_fmt",
          "yuv420p",
          "-an",
          "-f",
          "mp4",
          out.string()};
}

// Fsyncs a file or a folder; false when it cannot be opened or synced.
bool Sync(const std::filesystem::path& path, bool folder) {
  // A folder can be opened for reading only, hence the different flags. O_CLOEXEC keeps the
  // descriptor out of programs started meanwhile.
  int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
  if (fd < 0) return false;
  bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

// Puts a checked temporary file in its place so a kill or power loss leaves the old state or
// the whole new file, never part of one.
engine::Status Commit(const std::filesystem::path& temp, const std::filesystem::path& file) {
  // Clears the temporary file away and names the final file in the message. After the rename there
  // is nothing left under the temporary name, and removing a missing file does no harm.
  auto fail = [&](std::string why) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return engine::Fail("demo media: " + file.string() + ": " + why);
  };
  if (auto checked = CheckDemoMediaFile(temp); !checked) return fail(checked.message());
  // The contents must reach the disk before the rename; otherwise a power loss could leave the
  // final name on a file whose data was not written.
  if (!Sync(temp, false)) return fail("cannot sync the file");
  std::error_code error;
  std::filesystem::rename(temp, file, error);
  if (error) return fail("cannot rename it into place: " + error.message());
  // The rename is a change to the folder, so the folder needs a sync of its own to make the new
  // name last.
  if (!Sync(file.parent_path(), true)) return fail("cannot sync its folder");
  return engine::Ok();
}

// Called by stb_image_write with a piece of the encoded picture, possibly several times; `context`
// is the string that collects the pieces.
void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<std::size_t>(size));
}

engine::Status WritePicture(const std::filesystem::path& file, const DemoGame& game,
                            const DemoFile& demo, int variant) {
  std::vector<unsigned char> pixels = DrawPicture(game, demo.width, demo.height, variant);
  std::string png;
  // The last argument is the length of a row in bytes, 1920 for a width of 640. A return value of
  // 0 means the encoding failed.
  if (stbi_write_png_to_func(AppendBytes, &png, demo.width, demo.height, 3, pixels.data(),
                             demo.width * 3) == 0)
    return engine::Fail("demo media: cannot encode " + file.string());
  std::filesystem::path temp = TempName(file);
  {
    // The inner block closes the stream before Commit opens the same file to check and sync it.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    if (!out.flush()) return engine::Fail("demo media: cannot write " + temp.string());
  }
  return Commit(temp, file);
}

// Looks for ".part" anywhere in the name, so both "video.mp4.part" and "video.mp4.part.mp4" match.
bool IsTempName(const std::filesystem::path& file) {
  return file.filename().string().find(".part") != std::string::npos;
}

// Half-written files of a seed that was killed, from this build or an older one.
void RemoveTempFiles(const std::filesystem::path& folder) {
  // With an error code passed in, a folder that cannot be opened gives an empty loop and not an
  // exception.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.is_regular_file(error) && IsTempName(entry.path()))
      std::filesystem::remove(entry.path(), error);
}

}  // namespace

// Reads the whole file and tests it by its name: a name ending in ".png" is decoded, and anything
// else is walked as an MP4. The messages leave out the path, which Commit adds.
engine::Status CheckDemoMediaFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The iterators read through the buffer and do not set the stream's state, so a failure seen
  // here comes from opening the file, as when it is missing.
  if (!in.eof() && in.fail()) return engine::Fail("cannot be read");
  std::string name = file.filename().string();
  if (name.ends_with(".png")) {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels =
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                              static_cast<int>(bytes.size()), &width, &height, &channels, 0);
    if (pixels == nullptr) return engine::Fail("not a whole PNG picture");
    stbi_image_free(pixels);
    return engine::Ok();
  }
  // An MP4 is a run of boxes (4-byte size, 4-byte type) that tiles the file; ffmpeg writes the
  // index box (moov) last, so a file cut short lacks it.
  bool typed = false, indexed = false, data = false;
  std::size_t at = 0;
  while (at + 8 <= bytes.size()) {
    // Goes through unsigned char because a plain char may be signed, and a byte such as 0xF0 would
    // then spread ones over the upper bits.
    auto byte = [&](std::size_t i) {
      return static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i]));
    };
    // Box sizes are big-endian and count the header: the bytes 00 00 00 20 mean 32 bytes in all.
    std::uint64_t size = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    std::string type = bytes.substr(at + 4, 4);
    // A size of 1 says that the real one follows the type as a 64-bit number.
    if (size == 1 && at + 16 <= bytes.size()) {
      size = 0;
      for (int i = 8; i < 16; ++i) size = size << 8 | byte(i);
    }
    // A size below 8 could not cover its own header, and 0 would keep the loop in place for good.
    // Comparing with the bytes left, not adding to `at`, avoids overflow with a huge size.
    if (size < 8 || size > bytes.size() - at) return engine::Fail("not a whole MP4 container");
    typed |= at == 0 && type == "ftyp";
    indexed |= type == "moov";
    data |= type == "mdat";
    at += size;
  }
  // One to seven stray bytes at the end stop the loop with `at` short of the file size. An empty
  // file passes that comparison but has none of the three boxes.
  if (at != bytes.size() || !typed || !indexed || !data)
    return engine::Fail("not a whole MP4 container");
  return engine::Ok();
}

// Can be repeated: files that pass the check are kept and the rest are made anew. Pictures are
// written on the spot, while clips are started here and collected in a second loop.
engine::Status WriteDemoMedia(const std::filesystem::path& media) {
  struct Clip {
    pid_t pid;
    std::filesystem::path temp, file;
  };
  std::vector<Clip> clips;
  engine::Status status;
  for (const DemoGame& game : kAdvertised) {
    std::filesystem::path folder = media / std::to_string(game.id);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
      status = engine::Fail("demo media: cannot make the folder " + folder.string());
      break;
    }
    // Has to come before clips are started for this folder, or it would delete the files they are
    // writing.
    RemoveTempFiles(folder);
    int variant = 0;
    for (const DemoFile& demo : FilesOf(game.id)) {
      std::filesystem::path file = media / demo.link;
      bool picture = demo.width > 0;
      // Counted before the skip below, so a picture keeps its number when those before it already
      // exist: the icon is 0 and the stills are 1 and 2.
      int thisVariant = picture ? variant++ : 0;
      if (std::filesystem::exists(file) && CheckDemoMediaFile(file)) continue;
      if (picture) {
        // Leaves the inner loop only; the test after it ends the outer one. Clips already running
        // are still waited for below.
        if (status = WritePicture(file, game, demo, thisVariant); !status) break;
        continue;
      }
      // The clips are made side by side: a seed takes about as long as its slowest clip.
      std::filesystem::path temp = TempName(file);
      auto pid = Spawn(VideoCommand(temp, game.hue, demo.type == AdTypes::INTERSTITIALVIDEO));
      if (!pid) {
        status = pid.error();
        break;
      }
      clips.push_back({*pid, temp, file});
    }
    if (!status) break;
  }
  for (const Clip& clip : clips) {
    bool made = ExitedWell(clip.pid);
    if (!status) continue;  // still waited for, so none is left running
    // Reached only while no failure is recorded, so the first one is what the caller gets.
    status = made ? Commit(clip.temp, clip.file)
                  : engine::Fail("demo media: ffmpeg failed making " + clip.file.string());
  }
  // Clears the output of clips that were not committed; for those already renamed there is nothing
  // left to remove.
  if (!status)
    for (const Clip& clip : clips) {
      std::error_code ignored;
      std::filesystem::remove(clip.temp, ignored);
    }
  return status;
}

// The files come first, so no row points at media that could not be made, and the writing
// transaction is not held open while ffmpeg runs. An empty path seeds the rows alone.
engine::Status SeedDemoData(Database& db, const std::filesystem::path& media) {
  if (!media.empty())
    if (auto written = WriteDemoMedia(media); !written) return written;
  // One transaction for the three steps: a refusal in the last also undoes the first two, so a
  // later EnsureDemoData does not find half a seed.
  return InTransaction(db, [&]() -> engine::Status {
    if (auto game = SeedGame(db); !game) return game;
    if (auto mediation = SeedMediation(db); !mediation) return mediation;
    return SeedAdvertised(db);
  });
}

// Three cases: a store without projects gets the full seed, one with projects but no demo game is
// left alone, and one with the demo game has missing or damaged media files made again.
engine::Status EnsureDemoData(Database& db, const std::filesystem::path& media) {
  auto seeded = HasAnyProject(db);
  if (!seeded) return seeded.error();
  if (!*seeded) return SeedDemoData(db, media);
  auto demo = ProjectExists(db, kDemoProjectId, std::nullopt);
  if (!demo) return demo.error();
  if (!*demo || media.empty()) return engine::Ok();
  return WriteDemoMedia(media);
}

}  // namespace backend
