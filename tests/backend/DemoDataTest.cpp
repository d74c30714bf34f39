// The demo data set names only media it has written, and its advertised projects are complete.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "backend/DemoData.h"
#include "backend/Schema.h"
#include "backend/Store.h"
#include "engine/TempFolder.h"

namespace chainline_test {
namespace {

using namespace backend;

std::string Head(const std::filesystem::path& file, std::size_t bytes) {
  std::ifstream in(file, std::ios::binary);
  std::string head(bytes, '\0');
  in.read(head.data(), static_cast<std::streamsize>(bytes));
  head.resize(static_cast<std::size_t>(in.gcount()));
  return head;
}

TEST(DemoDataTest, EveryListedMediaFileIsWrittenAsAPictureOrAVideo) {
  TempFolder folder;
  auto db = Database::Open(folder.path() / "demo.db");
  ASSERT_TRUE(db);
  ASSERT_TRUE(MigrateSchema(*db));
  const std::filesystem::path media = folder.path() / "media";
  auto seeded = SeedDemoData(*db, media);
  ASSERT_TRUE(seeded) << seeded.message();
  auto rows = AllMedia(*db);
  ASSERT_TRUE(rows);
  ASSERT_GE(rows->size(), 20u);  // at least four advertised projects of five files
  for (const MediaRow& row : *rows) {
    std::filesystem::path file = media / row.link;
    ASSERT_TRUE(std::filesystem::is_regular_file(file)) << row.link;
    bool picture = row.type == AdTypes::ICON || row.type == AdTypes::INTERSTITIAL;
    if (picture) {
      EXPECT_EQ(Head(file, 8), "\x89PNG\r\n\x1a\n") << row.link;
    } else {
      EXPECT_EQ(Head(file, 8).substr(4), "ftyp") << row.link;  // an MP4 container
    }
  }
  // A second run leaves the files in place and writes nothing new.
  auto before = std::filesystem::last_write_time(media / rows->front().link);
  ASSERT_TRUE(WriteDemoMedia(media));
  EXPECT_EQ(std::filesystem::last_write_time(media / rows->front().link), before);
  EXPECT_EQ(std::distance(std::filesystem::recursive_directory_iterator(media),
                          std::filesystem::recursive_directory_iterator()),
            static_cast<std::ptrdiff_t>(rows->size() + 5));  // the files and their five folders
}

}  // namespace
}  // namespace chainline_test
