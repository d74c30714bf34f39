// chainline-backend: the reference project backend (serve) and its admin command line.
#include <pthread.h>
#include <sys/resource.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <csignal>
#include <fstream>
#include <iostream>

#include "backend/Admin.h"
#include "backend/DemoData.h"
#include "backend/Region.h"
#include "backend/Schema.h"
#include "backend/Server.h"

namespace {

using namespace backend;

// Reads a command-line word as a member of the enum E. On a miss the error lists the names E
// accepts, joined with ", ", so Report can show the user what to type instead.
template <protocol::Worded E>
engine::Result<E> Member(std::string_view what, const std::string& text) {
  if (auto member = protocol::ParseWord<E>(text)) return *member;
  std::string names;
  for (const auto& [name, value] : protocol::Words<E>::members)
    names += (names.empty() ? "" : ", ") + std::string(name);
  return engine::Fail(std::string(what) + " \"" + text + "\" is none of " + names);
}

// Hands out a database only after its schema has been migrated, so the command bodies never work
// on one whose migration failed. The serve command does not come through here; it passes the
// address on in ServerOptions.
engine::Result<Database> OpenDatabase(const std::string& file) {
  auto db = Database::Open(file);
  if (!db) return db.error();
  if (auto migrated = MigrateSchema(*db); !migrated) return migrated.error();
  return db;
}

// Turns a status into the process exit code: 0 for success, 1 for failure with one line on stderr.
// Usage errors exit with 2 instead, so scripts can tell the two apart.
int Report(const engine::Status& status) {
  if (status) return 0;
  std::cerr << "chainline-backend: " << status.message() << '\n';
  return 1;
}

// The text is written as it stands with no newline added, so the list functions must supply their
// own line ends.
int Print(const engine::Result<std::string>& text) {
  if (!text) return Report(text.error());
  std::cout << *text;
  return 0;
}

// A signature from the command line, or from stdin when given as "-" (kept out of `ps`).
std::string ReadSignature(const std::string& given) {
  // Only an exact "-" reads stdin. One line is taken without its newline, and input that ends at
  // once gives an empty signature, which goes on to AddProject like any other.
  if (given != "-") return given;
  std::string line;
  std::getline(std::cin, line);
  return line;
}

constexpr int kBadUsage = 2;

// Each client connection is a descriptor: the soft limit goes up to the hard one.
void RaiseDescriptorLimit() {
  rlimit files{};
  // Raising the soft limit up to the hard one needs no privilege. If either call fails the server
  // simply runs with the limit it already had.
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
  }
}

// Runs the server on its own threads while this one waits for a stop signal. Returns 1 when the
// start fails and 0 after an orderly stop.
int Serve(ServerOptions options) {
  // The workers inherit a mask with the stop signals blocked; only sigwait below takes them.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  // This has to come before the server is created and started, because a thread copies the mask of
  // its creator. A thread with SIGINT or SIGTERM unblocked could take the signal with its default
  // action, ending the process before Stop() runs.
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
  // Writing to a socket whose peer has closed would otherwise kill the process; with the signal
  // ignored the write fails with an error instead.
  std::signal(SIGPIPE, SIG_IGN);
  RaiseDescriptorLimit();
  Server server(std::move(options));
  if (auto started = server.Start(); !started) return Report(started);
  // std::endl flushes, so a program reading this through a pipe gets the address before the
  // process blocks in sigwait.
  std::cout << "listening on " << server.BaseUrl() << std::endl;
  int signal = 0;
  // A stop signal that arrived during Start is still pending because it is blocked, so this call
  // takes it at once and it is not lost.
  sigwait(&stops, &signal);
  // The set holds just two signals, so whatever is not SIGINT must be SIGTERM.
  std::cerr << "chainline-backend: stopping on " << (signal == SIGINT ? "SIGINT" : "SIGTERM")
            << '\n';
  server.Stop();
  return 0;
}

// Option values shared by the subcommands. Only one subcommand runs per process, so they can all
// bind to the same instance. The default platform must stay a valid member name: commands without
// --platform still have it parsed by WithDatabase.
struct Common {
  std::string db;
  int project = 0;
  std::string platform = "Google";
};

constexpr const char* kDbHelp = "the database: an SQLite file or a postgresql:// address";

// CLI11 keeps a reference to common.db and writes to it during the parse, so the Common object
// must outlive the app's use of it.
void AddDb(CLI::App& command, Common& common) {
  command.add_option("--db", common.db, kDbHelp)->required();
}

// Pass false for commands whose rows carry no platform; common.platform then keeps its default.
void AddProjectAndPlatform(CLI::App& command, Common& common, bool platform = true) {
  AddDb(command, common);
  command.add_option("--project", common.project, "project id")->required();
  if (platform)
    command.add_option("--platform", common.platform, "Google, Apple, Amazon or UDP")->required();
}

// Opens the database and runs `body(db)` with the platform read; reports what fails.
template <class Body>
int WithDatabase(const Common& common, Body body) {
  // The platform is checked first, so a mistyped one fails before the database is opened or
  // migrated.
  auto platform = Member<Platforms>("platform", common.platform);
  if (!platform) return Report(platform.error());
  auto db = OpenDatabase(common.db);
  if (!db) return Report(db.error());
  // The body's result becomes the exit code. The database lives only for this call, so the body
  // must not keep a reference to it.
  return body(*db, *platform);
}

// A "list" subcommand that prints what `list` makes of the database.
void AddList(CLI::App& parent, const char* help, Common& common, std::function<int()>& run,
             engine::Result<std::string> (*list)(Database&)) {
  auto* command = parent.add_subcommand("list", help);
  AddDb(*command, common);
  // The callback fires during the parse and only stores the work in run. It copies the function
  // pointer, since the parameter is gone once AddList returns, but refers to common and run, which
  // belong to main.
  command->callback([&common, &run, list] {
    run = [&common, list] {
      return WithDatabase(common, [list](Database& db, Platforms) { return Print(list(db)); });
    };
  });
}

}  // namespace

// Declares the command tree, parses the arguments, then runs the chosen command. Subcommand
// callbacks only fill run, so the real work starts after the whole line has been accepted and
// outside the handlers for usage errors. The lambdas refer to locals of main, which therefore have
// to stay in this scope until run returns.
int main(int argc, char** argv) {
  CLI::App app{"The Chainline Rush project backend and its admin commands.", "chainline-backend"};
  // Exactly one subcommand is demanded here and again in each group below, so "project" alone is a
  // usage error and just one leaf command gets to set run.
  app.require_subcommand(1);
  std::function<int()> run;
  Common common;

  ServerOptions serve;
  std::string serveDb, serveMedia;
  auto* serveCommand = app.add_subcommand("serve", "serve the exchanges (on 127.0.0.1)");
  serveCommand
      ->add_option("--db", serveDb,
                   "the database: an SQLite file (created when missing) or a postgresql:// address")
      ->required();
  serveCommand->add_option("--host", serve.host, "IPv4 address to listen on (default 127.0.0.1)")
      ->check(CLI::ValidIPV4);
  serveCommand->add_option("--port", serve.port, "port; 0 picks a free one")
      ->check(CLI::Range(0, 65535));
  serveCommand->add_option("--media", serveMedia,
                           "house-ad media folder (default: \"media\" beside an SQLite file; "
                           "needed with a postgresql:// address)");
  serveCommand->add_flag("--demo", serve.demo, "seed the demo data into an empty database");
  serveCommand->add_option("--threads", serve.threads, "worker threads")->check(CLI::Range(1, 256));
  serveCommand->callback([&] {
    // This rule spans two options, so it waits until both are read. Callbacks run inside
    // app.parse, so the exception reaches the ParseError handler below and exits with 2.
    if (serveMedia.empty() && Database::IsPostgresAddress(serveDb))
      throw CLI::ValidationError("--media", "a postgresql:// database needs --media DIR");
    serve.database = serveDb;
    // With --db data/game.db the default is data/media. A bare game.db has an empty parent path,
    // which gives media under the working directory.
    serve.media = serveMedia.empty() ? std::filesystem::path(serveDb).parent_path() / "media"
                                     : std::filesystem::path(serveMedia);
    // The options are moved out, so this run can be called only once.
    run = [&] { return Serve(std::move(serve)); };
  });

  std::string demoMedia;
  auto* seed = app.add_subcommand("seed-demo", "add the demo data set and write its media");
  AddDb(*seed, common);
  seed->add_option("--media", demoMedia, "media folder for the demo files")->required();
  seed->callback([&] {
    run = [&] {
      // Opens the database directly rather than through WithDatabase, because the command has no
      // platform to read.
      auto db = OpenDatabase(common.db);
      if (!db) return Report(db.error());
      return Report(SeedDemoData(*db, demoMedia));
    };
  });

  // project add | list
  auto* project = app.add_subcommand("project", "projects, one per id and platform");
  project->require_subcommand(1);
  // Plain values are bound straight to the record. Platform, brand and category arrive as words
  // and are filled in by the command body once they have been parsed.
  ProjectRecord record;
  // These defaults pass through Member just like typed words, so they must remain valid member
  // names.
  std::string brand = "Duskhollow", category = "Action", signature;
  auto* projectAdd = project->add_subcommand("add", "add or replace a project");
  AddDb(*projectAdd, common);
  projectAdd->add_option("--id", record.id, "project id")->required();
  projectAdd->add_option("--platform", common.platform, "Google, Apple, Amazon or UDP")->required();
  projectAdd->add_option("--name", record.name, "display name")->required();
  projectAdd->add_option("--brand", brand, "brand member name");
  projectAdd->add_option("--category", category, "category member name");
  projectAdd->add_option("--signature", signature, "developer signature, or - to read stdin")
      ->required();
  projectAdd->add_option("--store-link", record.storeLink, "store page address");
  projectAdd->add_option("--test-ads", record.testAds, "TestAds (0 or 1)");
  projectAdd->add_option("--show-ads", record.showAds, "ShowAds (0 or 1)");
  projectAdd->add_option("--cross-promo", record.showCrossPromo, "ShowCrossPromo (0 or 1)");
  projectAdd->add_option("--logs", record.enableLog, "EnableLog (0 or 1)");
  projectAdd->add_option("--campaign-type", record.campaignType, "CampaignType number");
  projectAdd->add_option("--campaign-override", record.campaignOverride, "CampaignOverride number");
  projectAdd->callback([&] {
    run = [&] {
      return WithDatabase(common, [&](Database& db, Platforms platform) {
        // Both words are checked before the record is stored, so a wrong category leaves the
        // project as it was. If both are wrong, the brand is reported.
        auto b = Member<Brands>("brand", brand);
        auto c = Member<ProjectCategory>("category", category);
        if (!b) return Report(b.error());
        if (!c) return Report(c.error());
        record.platform = platform;
        record.brand = *b;
        record.category = *c;
        // Stdin is read only at this point, so a mistyped word or a database that fails to open is
        // reported without waiting for a signature.
        return Report(AddProject(db, record, ReadSignature(signature)));
      });
    };
  });
  AddList(*project, "list the projects (no signatures)", common, run, ListProjects);

  // placement add | list
  auto* placement = app.add_subcommand("placement", "a project's ad placements");
  placement->require_subcommand(1);
  std::string placementName, placementType = "Both";
  bool use = true;
  auto* placementAdd = placement->add_subcommand("add", "add or replace a placement");
  AddProjectAndPlatform(*placementAdd, common);
  placementAdd->add_option("--name", placementName, "placement member name")->required();
  placementAdd->add_option("--type", placementType, "Network, CrossPromo or Both");
  placementAdd->add_option("--use", use, "in use (0 or 1)");
  placementAdd->callback([&] {
    run = [&] {
      return WithDatabase(common, [&](Database& db, Platforms platform) {
        auto name = Member<PlacementNames>("placement", placementName);
        auto type = Member<PlacementTypes>("placement type", placementType);
        if (!name) return Report(name.error());
        if (!type) return Report(type.error());
        // The braced values are matched by position, so their order matters here.
        return Report(AddPlacement(db, {common.project, platform, *name, *type, use}));
      });
    };
  });
  AddList(*placement, "list the placements", common, run, ListPlacements);

  // mediation banner | key | list
  auto* mediation = app.add_subcommand("mediation", "banner rows and mediation keys");
  mediation->require_subcommand(1);
  // Options left out keep the initial values of BannerRow; nothing here reads a stored row to fill
  // them in.
  BannerRow banner;
  auto* bannerAdd = mediation->add_subcommand("banner", "add or replace a store's banner row");
  AddProjectAndPlatform(*bannerAdd, common);
  bannerAdd->add_option("--size", banner.size, "1 large, 2 rectangle, 3 banner, 4 smart");
  bannerAdd->add_option("--position", banner.position, "1 top, 2 bottom");
  bannerAdd->add_option("--interval", banner.adTimer, "advert interval in seconds");
  bannerAdd->callback([&] {
    run = [&] {
      return WithDatabase(common, [&](Database& db, Platforms platform) {
        banner.project = common.project;
        banner.platform = platform;
        return Report(AddBanner(db, banner));
      });
    };
  });
  KeyRow key;
  auto* keyAdd = mediation->add_subcommand("key", "add or replace a store's key of a network");
  AddProjectAndPlatform(*keyAdd, common);
  // The network name stays plain text and is not looked up with Member, so this command line does
  // not restrict it to the names in the help.
  keyAdd->add_option("--network", key.network, "ISKey, AdmobAppId, FBAppId, GAGameKey, ...")
      ->required();
  keyAdd->add_option("--key", key.key, "the key")->required();
  keyAdd->callback([&] {
    run = [&] {
      return WithDatabase(common, [&](Database& db, Platforms platform) {
        key.project = common.project;
        key.platform = platform;
        return Report(AddKey(db, key));
      });
    };
  });
  AddList(*mediation, "list banner rows and keys", common, run, ListMediation);

  // campaign add | text | list
  auto* campaign = app.add_subcommand("campaign", "house-ad campaigns and promotional texts");
  campaign->require_subcommand(1);
  std::string scope = "UniversalCampaign";
  bool inactive = false;
  auto* campaignAdd = campaign->add_subcommand("add", "advertise a project on a platform");
  AddProjectAndPlatform(*campaignAdd, common);
  campaignAdd->add_option("--scope", scope,
                          "LocalCampaign, BrandCampaign, CategoryCampaign or UniversalCampaign");
  campaignAdd->add_flag("--inactive", inactive, "keep the campaign stopped");
  campaignAdd->callback([&] {
    run = [&] {
      return WithDatabase(common, [&](Database& db, Platforms platform) {
        auto type = Member<CampaignType>("scope", scope);
        if (!type) return Report(type.error());
        // The flag is inverted here: without --inactive the last value is true and the campaign is
        // active.
        return Report(AddCampaign(db, {common.project, platform, *type, !inactive}));
      });
    };
  });
  std::string text;
  auto* textAdd = campaign->add_subcommand("text", "add a promotional text to a project");
  AddProjectAndPlatform(*textAdd, common, false);
  textAdd->add_option("--text", text, "one promotional sentence")->required();
  textAdd->callback([&] {
    run = [&] {
      return WithDatabase(common, [&](Database& db, Platforms) {
        return Report(AddPromoText(db, {common.project, text}));
      });
    };
  });
  AddList(*campaign, "list campaigns and texts", common, run, ListCampaigns);

  // media add | list
  auto* media = app.add_subcommand("media", "house-ad media files of a project");
  media->require_subcommand(1);
  int mediaType = 1;
  std::string link, from, folder;
  auto* mediaAdd = media->add_subcommand("add", "list a media file (and copy it into place)");
  AddProjectAndPlatform(*mediaAdd, common, false);
  mediaAdd->add_option("--type", mediaType, "1 icon, 2 picture, 4 video, 7 interstitial video");
  mediaAdd->add_option("--link", link, "link under the media folder, e.g. 2001/icon.png")
      ->required();
  auto* fromOption = mediaAdd->add_option("--file", from, "file to copy to the link");
  mediaAdd->add_option("--media", folder, "media folder to copy into")->needs(fromOption);
  // Together with the line above, this makes --file and --media valid only as a pair. It must come
  // second because get_option can find --media only once it has been added. The body can then test
  // from alone to know whether a copy is wanted.
  fromOption->needs(mediaAdd->get_option("--media"));
  mediaAdd->callback([&] {
    run = [&] {
      return WithDatabase(common, [&](Database& db, Platforms) {
        MediaRow row{common.project, static_cast<AdTypes>(mediaType), link};
        // A row that AddMedia refuses ends the command before any file is touched.
        if (auto added = AddMedia(db, row); !added) return Report(added);
        if (from.empty()) return 0;
        std::error_code error;
        // With --media media and the link 2001/icon.png the target is media/2001/icon.png, and the
        // folder media/2001 is created first if needed.
        std::filesystem::path target = std::filesystem::path(folder) / link;
        std::filesystem::create_directories(target.parent_path(), error);
        std::filesystem::copy_file(from, target, std::filesystem::copy_options::overwrite_existing,
                                   error);
        // One check covers both calls: if the folder could not be made the copy fails too, and
        // copy_file leaves its own result in error.
        if (error)
          return Report(engine::Fail("cannot copy " + from + " to " + target.string() + ": " +
                                     error.message()));
        return 0;
      });
    };
  });
  AddList(*media, "list media files", common, run, ListMedia);

  // region set | show: the answer of the consent step's region question
  auto* region = app.add_subcommand("region", "whether players count as in the EEA");
  region->require_subcommand(1);
  std::string eea;
  auto* regionSet = region->add_subcommand("set", "answer in or out of the EEA");
  AddDb(*regionSet, common);
  regionSet->add_option("--eea", eea, "in or out")->required()->check(CLI::IsMember({"in", "out"}));
  regionSet->callback([&] {
    run = [&] {
      auto db = OpenDatabase(common.db);
      if (!db) return Report(db.error());
      // IsMember has already limited the word to "in" or "out", so anything other than "in" means
      // out.
      return Report(SetRegionInEea(*db, eea == "in"));
    };
  });
  auto* regionShow = region->add_subcommand("show", "print in or out (default: out)");
  AddDb(*regionShow, common);
  regionShow->callback([&] {
    run = [&] {
      auto db = OpenDatabase(common.db);
      if (!db) return Report(db.error());
      auto inEea = RegionInEea(*db);
      // The result's own truth says whether the read worked; the answer is the bool inside it.
      // Mixing them up would print "in" after any successful read.
      if (!inEea) return Report(inEea.error());
      std::cout << (*inEea ? "in" : "out") << '\n';
      return 0;
    };
  });

  try {
    // Only the parse sits inside the try, so errors from the command itself are not taken for
    // usage errors.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    // The help exceptions derive from ParseError, so they must be caught before it. app.exit
    // prints the help and returns 0.
    return app.exit(help);
  } catch (const CLI::CallForAllHelp& help) {
    return app.exit(help);
  } catch (const CLI::ParseError& error) {
    // As the game does: one line naming what was wrong, and exit 2.
    std::string message = error.what();
    std::replace(message.begin(), message.end(), '\n', ' ');
    std::cerr << "chainline-backend: " << message << '\n';
    return kBadUsage;
  }
  // Calling an empty std::function would throw, so a parse that stored no work counts as bad
  // usage.
  return run ? run() : kBadUsage;
}
