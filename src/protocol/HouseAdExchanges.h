// The house-ad catalogue's two exchanges (the projects to advertise with their promotional
// texts, then those projects' media files) and the media download.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "protocol/Form.h"
#include "protocol/Parsed.h"
#include "protocol/Words.h"

namespace protocol {

inline constexpr std::string_view kProjectListPath = "/torvelads/scripts/fetchcpproject.php";
inline constexpr std::string_view kMediaListPath = "/torvelads/scripts/fetchcpadurl.php";
// Followed by a media row's FileLink, as plain text: a GET of the file.
inline constexpr std::string_view kMediaPath = "/torvelads/ads/";

struct ProjectListRequest {
  int projectId = -1;
  std::string signature;
  Platforms platform = Platforms::Google;
  Brands brand = Brands::Duskhollow;
  ProjectCategory category = ProjectCategory::Action;

  // ProjectId, Signature, Platform, Brand, Category.
  FormFields Form() const;
};

struct MediaListRequest {
  std::vector<int> projects;
  std::string signature;
  Platforms platform = Platforms::Google;

  // ProjectId1 ... ProjectIdN (one per project, in order), Signature, Platform, Count = N.
  FormFields Form() const;
};

struct PromoTextRow {
  int Project = 0;
  std::string PromoMessage;

  template <class V, class Row>
  static void Fields(V& v, Row& r) {
    v("Project", r.Project);
    v("PromoMessage", r.PromoMessage);
  }
  friend bool operator==(const PromoTextRow&, const PromoTextRow&) = default;
};

// The project list: line 1 {"Data": [{"Id": project}, ...]} in the catalogue's order, line 2
// {"Data": [promotional text rows]}. The key "Project" is accepted for "Id" (every "Id" of line 1
// is read as "Project"); a line may end in a carriage return.
struct ProjectList {
  std::vector<int> projects;
  std::vector<PromoTextRow> texts;
};

// Read by its shape alone: a promotional text may well hold a refusal word.
Parsed<ProjectList> ReadProjectList(std::string_view reply);
std::string WriteProjectList(const ProjectList& list);

// One media file of an advertised project.
struct MediaRow {
  std::string Name;  // display name of the advertised game
  int Project = 0;
  int AdType = 0;  // an AdTypes number: 1 icon, 2 still picture, 4 video, 7 interstitial video
  std::string FileLink;
  std::string DownloadLink;  // the store page a tap opens

  template <class V, class Row>
  static void Fields(V& v, Row& r) {
    v("Name", r.Name);
    v("Project", r.Project);
    v("AdType", r.AdType);
    v("FileLink", r.FileLink);
    v("DownloadLink", r.DownloadLink);
  }
  friend bool operator==(const MediaRow&, const MediaRow&) = default;
};

// {"Data": [media rows]}, read by its shape alone.
Parsed<std::vector<MediaRow>> ReadMediaList(std::string_view reply);
std::string WriteMediaList(const std::vector<MediaRow>& rows);

}  // namespace protocol
