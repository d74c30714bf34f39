/*
 * Fills a database with demo projects and makes the pictures and videos their media rows link to.
 * Rows go through the admin Add functions, so they meet the same checks as data typed by hand, and
 * a project is added before the rows that need it. They are seeded in one transaction; the files
 * follow after it. One list of files per game feeds both the links and the files on disk, which
 * keeps the two in step.
 */
#include "backend/DemoData.h"

#include <spawn.h>
#include <stb_image_write.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <string>
#include <system_error>
#include <vector>

#include "backend/Admin.h"

// Passed on to the child process, so ffmpeg runs with the same environment as this program.
extern char** environ;

namespace backend {

namespace {

struct Colour {
  unsigned char r, g, b;
};

// The texts are views of string literals, which lets the whole table be a compile-time constant.
struct DemoGame {
  int id;
  std::string_view name;
  Brands brand;
  ProjectCategory category;
  CampaignType scope;
  std::string_view bundle;
  std::string_view signature;
  std::array<std::string_view, 2> promo;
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

// The stores the advertised games are on. UDP is missing here, while SeedGame adds it for the demo
// game itself.
constexpr std::array<Platforms, 3> kStores{Platforms::Google, Platforms::Apple, Platforms::Amazon};

// Apple's link is built from the number, so 2001 ends in id647812001; the others use the bundle
// name. UDP falls under the default and gets the Google Play form.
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
  // Relative to the media folder and starting with the project's id, as AddMedia demands.
  std::string link;
  AdTypes type;
  // WriteDemoMedia tells pictures from videos by the width, so a picture needs one above 0.
  int width, height;  // 0 for a video
};

// The database rows and the files on disk are both made from this list. A file added here gets a
// row and is generated.
std::vector<DemoFile> FilesOf(int id) {
  std::string folder = std::to_string(id) + "/";
  return {{folder + "icon.png", AdTypes::ICON, 128, 128},
          {folder + "still-1.png", AdTypes::INTERSTITIAL, 640, 360},
          {folder + "still-2.png", AdTypes::INTERSTITIAL, 640, 360},
          {folder + "video.mp4", AdTypes::VIDEO, 0, 0},
          {folder + "intervideo.mp4", AdTypes::INTERSTITIALVIDEO, 0, 0}};
}

// Adds the project on a platform before its placements, which AddPlacement would otherwise refuse.
// Four platforms with seven placements give 28 placement rows.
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
      // The last value is the row's `use` flag: it is off for LevelSelection alone, so the demo
      // data also holds a placement that is not in use.
      PlacementRow row{kDemoProjectId, platform, name, type, name != P::LevelSelection};
      if (auto added = AddPlacement(db, row); !added) return added;
    }
  }
  return engine::Ok();
}

// Must run after SeedGame, because banners and keys are refused for an unknown project. UDP has no
// banner here, since AddBanner turns it down.
engine::Status SeedMediation(Database& db) {
  const std::array<BannerRow, 3> banners{{{kDemoProjectId, Platforms::Google, 4, 2, 30.0},
                                          {kDemoProjectId, Platforms::Apple, 3, 1, 45.0},
                                          {kDemoProjectId, Platforms::Amazon, 1, 2, 25.0}}};
  for (const BannerRow& row : banners)
    if (auto added = AddBanner(db, row); !added) return added;
  // The letter goes into the keys so that the stores' values differ and a mix-up between platforms
  // shows.
  const std::array<std::pair<Platforms, std::string_view>, 3> stores{
      {{Platforms::Google, "g"}, {Platforms::Apple, "a"}, {Platforms::Amazon, "z"}}};
  for (auto [platform, tag] : stores) {
    std::string t(tag);
    // FBAppId stays all digits by using the letter's code modulo 10: 'g' is 103 and gives 3, 'a'
    // gives 7 and 'z' gives 2.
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
  // UDP gets a single key, which brings the total to 16: five for each of three stores and this
  // one.
  return AddKey(db, {kDemoProjectId, Platforms::UDP, "ISKey", "1c2fu7e90b"});
}

// Projects and campaigns are stored per store, texts and media once per game. Five games give 15
// projects, 15 campaigns, 10 texts and 25 media rows.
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
  // Three bytes per pixel, rows from top to bottom without padding. The cast comes first so that
  // the product is computed in size_t and not in int.
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
  // Variant 0 has its ring in the middle, odd variants at 0.7 of the width and other even ones at
  // 0.3.
  float cx = width * (variant == 0 ? 0.5f : 0.3f + 0.4f * (variant % 2));
  float cy = height * 0.5f;
  float radius = std::min(width, height) * 0.32f;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Runs from 0 in the top row to 1 in the bottom row, which is why it divides by height - 1.
      // The height must be at least 2.
      float t = static_cast<float>(y) / static_cast<float>(height - 1);
      float r = game.light.r + (game.dark.r - game.light.r) * t;
      float g = game.light.g + (game.dark.g - game.light.g) * t;
      float b = game.light.b + (game.dark.b - game.light.b) * t;
      float d = std::hypot(x - cx, y - cy);
      // The ring reaches 12% of the radius to either side. In a 640x360 picture the radius is
      // 115.2, so it covers distances from about 101 to 129.
      bool ring = std::abs(d - radius) < radius * 0.12f;
      // Bands are 24 pixels of x + y wide and one in four is darkened, only outside the ring. The
      // variant shifts them by 17.
      bool stripe = ((x + y + variant * 17) / 24) % 4 == 0 && d > radius * 1.2f;
      float shade = ring ? 1.35f : (stripe ? 0.85f : 1.0f);
      unsigned char* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
      // The ring brightens by 1.35, so a channel of 250 becomes 337.5. The limit keeps the value
      // within a byte before the cast.
      p[0] = static_cast<unsigned char>(std::min(255.0f, r * shade));
      p[1] = static_cast<unsigned char>(std::min(255.0f, g * shade));
      p[2] = static_cast<unsigned char>(std::min(255.0f, b * shade));
    }
  }
  return pixels;
}

// Runs a program with arguments, without a shell; succeeds when it exits with 0.
engine::Status Run(const std::vector<std::string>& arguments) {
  // The pointers refer to the strings in `arguments`, which outlive the call. The list must end in
  // a null pointer and needs at least the program's name.
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp returns its error number and does not set errno. It looks the program up in PATH.
  if (int error = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ); error != 0)
    return engine::Fail("demo media: cannot run " + arguments[0] + ": " +
                        std::generic_category().message(error) +
                        " (scripts/setup installs ffmpeg)");
  int status = 0;
  // A signal can interrupt the wait. Without the retry, `status` would still be 0 and read as
  // success while the program was running.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program killed by a signal counts as failed too. The message takes the last argument as the
  // output file, so callers must put it last.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return engine::Fail("demo media: " + arguments[0] + " failed making " + arguments.back());
  return engine::Ok();
}

engine::Status WriteVideo(const std::filesystem::path& file, int hue, bool interstitial) {
  std::filesystem::path partial = file;
  // The name must still end in .mp4, because ffmpeg chooses the container by the extension.
  partial += ".part.mp4";
  std::string source =
      std::string(interstitial ? "testsrc2" : "testsrc") + "=duration=2:size=320x180:rate=24";
  // -y overwrites a partial file left by an earlier run, and -nostdin keeps ffmpeg away from the
  // terminal. The result has 48 frames: 2 seconds at 24 per second.
  auto made = Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", source, "-vf",
                   "hue=h=" + std::to_string(hue), "-c:v", "libx264", "-preset", "ultrafast",
                   "-pix_fmt", "yuv420p", "-an", partial.string()});
  if (!made) return made;
  std::error_code error;
  // The final name appears only once the file is complete. WriteDemoMedia skips files that exist,
  // so half a video under that name would stay.
  std::filesystem::rename(partial, file, error);
  if (error)
    return engine::Fail("demo media: cannot write " + file.string() + ": " + error.message());
  return engine::Ok();
}

engine::Status WritePicture(const std::filesystem::path& file, const DemoGame& game,
                            const DemoFile& demo, int variant) {
  std::vector<unsigned char> pixels = DrawPicture(game, demo.width, demo.height, variant);
  std::filesystem::path partial = file;
  partial += ".part";
  // Returns 0 on failure, unlike the calls around it. The last argument is the length of a row in
  // bytes.
  if (stbi_write_png(partial.c_str(), demo.width, demo.height, 3, pixels.data(), demo.width * 3) ==
      0)
    return engine::Fail("demo media: cannot write " + partial.string());
  std::error_code error;
  std::filesystem::rename(partial, file, error);
  if (error)
    return engine::Fail("demo media: cannot write " + file.string() + ": " + error.message());
  return engine::Ok();
}

}  // namespace

// Can be run again: files already there are kept, and only missing ones are made. Deleting a file
// is the way to have it drawn anew.
engine::Status WriteDemoMedia(const std::filesystem::path& media) {
  for (const DemoGame& game : kAdvertised) {
    std::error_code error;
    std::filesystem::create_directories(media / std::to_string(game.id), error);
    if (error) return engine::Fail("demo media: cannot make a folder in " + media.string());
    // Numbers the pictures that are drawn, so a game's pictures differ. In an empty folder the
    // icon gets 0 and the stills 1 and 2; videos do not count.
    int variant = 0;
    for (const DemoFile& demo : FilesOf(game.id)) {
      std::filesystem::path file = media / demo.link;
      if (std::filesystem::exists(file)) continue;
      engine::Status written =
          demo.width > 0 ? WritePicture(file, game, demo, variant++)
                         : WriteVideo(file, game.hue, demo.type == AdTypes::INTERSTITIALVIDEO);
      if (!written) return written;
    }
  }
  return engine::Ok();
}

engine::Status SeedDemoData(Database& db, const std::filesystem::path& media) {
  // The first seeding step that fails ends the function and becomes its result. SeedGame comes
  // first because SeedMediation adds rows to the project it creates.
  auto seeded = InTransaction(db, [&]() -> engine::Status {
    if (auto game = SeedGame(db); !game) return game;
    if (auto mediation = SeedMediation(db); !mediation) return mediation;
    return SeedAdvertised(db);
  });
  // An empty path asks for the rows alone. The files are made after the transaction function has
  // returned, so ffmpeg does not run inside it.
  if (!seeded || media.empty()) return seeded;
  return WriteDemoMedia(media);
}

}  // namespace backend
