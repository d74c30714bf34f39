/*
 * Builds the form fields for the project and media list requests, and converts both replies
 * between text and rows. The media reply is one JSON document and goes straight through
 * JsonHelper. The project reply is two, so it is split at its line feed and each half is parsed on
 * its own. The first failure ends the read with its message, so a caller gets a full list or none.
 */
#include "protocol/HouseAdExchanges.h"

#include <algorithm>

#include "protocol/JsonHelper.h"

namespace protocol {

namespace {

constexpr std::string_view kIdKey = "Id";
constexpr std::string_view kProjectKey = "Project";

// The line starting at `from`, without its line feed or a carriage return before it; `from`
// moves past the line feed (beyond the end when there was none).
std::string_view Line(std::string_view text, std::size_t& from) {
  // Without a line feed the end is the text's size, which leaves `from` at size + 1. `from` must
  // not exceed the size on entry, or substr throws.
  const std::size_t end = std::min(text.find('\n', from), text.size());
  std::string_view line = text.substr(from, end - from);
  from = end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a replacement is not itself searched again.
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

struct ProjectIdRow {
  int Project = 0;

  template <class V, class Row>
  static void Fields(V& v, Row& r) {
    v(kProjectKey, r.Project);
  }
};

}  // namespace

FormFields ProjectListRequest::Form() const {
  return {{std::string(field::kProjectId), std::to_string(projectId)},
          {std::string(field::kSignature), signature},
          {std::string(field::kPlatform), std::string(WordOf(platform))},
          {std::string(field::kBrand), std::string(WordOf(brand))},
          {std::string(field::kCategory), std::string(WordOf(category))}};
}

FormFields MediaListRequest::Form() const {
  FormFields form;
  form.reserve(projects.size() + 3);
  // Projects {7, 9} give ProjectId1=7, ProjectId2=9 and later Count=2.
  for (std::size_t i = 0; i < projects.size(); ++i)
    form.emplace_back(field::NumberedProjectId(i), std::to_string(projects[i]));
  form.emplace_back(field::kSignature, signature);
  form.emplace_back(field::kPlatform, WordOf(platform));
  form.emplace_back(field::kCount, std::to_string(projects.size()));
  return form;
}

Parsed<ProjectList> ReadProjectList(std::string_view reply) {
  std::size_t from = 0;
  std::string ids(Line(reply, from));
  // Tells a missing line feed from an empty second line, which passes here and fails as JSON
  // below. It also keeps the next Line call within the text.
  if (from > reply.size()) return Parsed<ProjectList>::Failure("project list: expected two lines");
  const std::string_view texts = Line(reply, from);
  ReplaceAll(ids, kIdKey, kProjectKey);
  auto idRows = JsonHelper::FromJson<ProjectIdRow>(ids, "project ids");
  if (!idRows) return Parsed<ProjectList>::Failure(idRows.message());
  auto textRows = JsonHelper::FromJson<PromoTextRow>(texts, "promotional texts");
  if (!textRows) return Parsed<ProjectList>::Failure(textRows.message());
  ProjectList list;
  list.projects.reserve(idRows->size());
  for (const ProjectIdRow& row : *idRows) list.projects.push_back(row.Project);
  list.texts = std::move(*textRows);
  return list;
}

std::string WriteProjectList(const ProjectList& list) {
  Json ids = Json::array();
  for (int project : list.projects) {
    Json row = Json::object();
    row[std::string(kIdKey)] = project;
    ids.push_back(std::move(row));
  }
  // Dump is compact and JSON escapes line feeds inside texts, so the one added here is the only
  // raw one and the reader splits at the right place.
  return Dump(JsonHelper::DataList(std::move(ids))) + "\n" + JsonHelper::ToJson(list.texts);
}

Parsed<std::vector<MediaRow>> ReadMediaList(std::string_view reply) {
  return JsonHelper::FromJson<MediaRow>(reply, "media list");
}

std::string WriteMediaList(const std::vector<MediaRow>& rows) {
  return JsonHelper::ToJson(rows);
}

}  // namespace protocol
