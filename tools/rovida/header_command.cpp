// rovida header DIR TABLE: the data, index and BLOB file headers and the
// field and index definitions, one "name: value" a line (of a server's
// table with --remote in place of DIR).
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/client/remotedata/remote_cursor.h"
#include "engine/core/storage/blob_header.h"
#include "engine/core/storage/data_header.h"
#include "engine/core/storage/index_header.h"
#include "engine/core/crypto/md5.h"
#include "tools/rovida/commands.h"
#include "tools/rovida/open_table.h"
#include "tools/rovida/remote_target.h"

namespace rovida_tool {

namespace {

void Line(const std::string& name, const std::string& value) {
  std::printf("%s: %s\n", name.c_str(), value.c_str());
}
void Line(const std::string& name, long long value) { Line(name, std::to_string(value)); }
void Flag(const std::string& name, bool value) { Line(name, std::string(value ? "true" : "false")); }

template <class TBytes>
std::string Hex(const TBytes& Bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const std::uint8_t b : Bytes) {
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 15]);
  }
  return text;
}

void DataHeaderLines(const rovida::TDataHeader& h) {
  Line("Data.UpdateStamp", static_cast<long long>(h.UpdateStamp));
  Line("Data.VersionNum", static_cast<long long>(h.VersionNum));
  Line("Data.FileSignature", Hex(h.FileSignature));
  Line("Data.NextFreeRecord", static_cast<long long>(h.NextFreeRecord));
  Line("Data.NextEndingRecord", static_cast<long long>(h.NextEndingRecord));
  Line("Data.LastRecordID", static_cast<long long>(h.LastRecordID));
  Line("Data.LastAutoIncID", static_cast<long long>(h.LastAutoIncID));
  Line("Data.RecordCount", static_cast<long long>(h.RecordCount));
  Line("Data.RecordLength", static_cast<long long>(h.RecordLength));
  Line("Data.FieldCount", static_cast<long long>(h.FieldCount));
  Line("Data.BlobFieldCount", static_cast<long long>(h.BlobFieldCount));
  Line("Data.BlobBlockSize", static_cast<long long>(h.BlobBlockSize));
  Line("Data.LastBlobSignature", static_cast<long long>(h.LastBlobSignature));
  Line("Data.IndexPageSize", static_cast<long long>(h.IndexPageSize));
  Line("Data.Description", h.Description);
  Flag("Data.Encrypted", h.Encrypted);
  Line("Data.LocaleID", static_cast<long long>(h.LocaleID));
  Line("Data.UserMajorVersion", static_cast<long long>(h.UserMajorVersion));
  Line("Data.UserMinorVersion", static_cast<long long>(h.UserMinorVersion));
}

void IndexHeaderLines(const rovida::TIndexHeader& h) {
  Line("Index.UpdateStamp", static_cast<long long>(h.UpdateStamp));
  Line("Index.VersionNum", static_cast<long long>(h.VersionNum));
  Line("Index.FileSignature", rovida::MD5DigestToHex(h.FileSignature));
  Line("Index.NextFreePage", static_cast<long long>(h.NextFreePage));
  Line("Index.NextEndingPage", static_cast<long long>(h.NextEndingPage));
  Line("Index.IndexCount", static_cast<long long>(h.IndexCount));
  for (std::size_t i = 0; i < h.RootPages.size(); ++i)
    if (h.RootPages[i] != 0 || h.DataRootPages[i] != 0)
      Line("Index.RootPage." + std::to_string(i),
           std::to_string(h.RootPages[i]) + " " + std::to_string(h.DataRootPages[i]));
}

void BlobHeaderLines(const rovida::TBlobHeader& h) {
  Line("Blob.UpdateStamp", static_cast<long long>(h.UpdateStamp));
  Line("Blob.VersionNum", static_cast<long long>(h.VersionNum));
  Line("Blob.FileSignature", Hex(h.FileSignature));
  Line("Blob.NextFreeBlock", static_cast<long long>(h.NextFreeBlock));
  Line("Blob.NextEndingBlock", static_cast<long long>(h.NextEndingBlock));
}

void FieldLines(const rovida::TFieldDefinition& f) {
  const std::string p = "Field." + std::to_string(f.FieldNum) + ".";
  Line(p + "Name", f.FieldName);
  Line(p + "DataType", static_cast<long long>(f.DataType));
  Line(p + "SubType", static_cast<long long>(f.SubType));
  Line(p + "Length", static_cast<long long>(f.Length));
  Line(p + "Decimals", static_cast<long long>(f.Decimals));
  Line(p + "DataSize", static_cast<long long>(f.DataSize));
  Line(p + "Offset", static_cast<long long>(f.Offset));
  Flag(p + "Required", f.Required);
  if (!f.Default.empty()) Line(p + "Default", f.Default);
  if (!f.Minimum.empty()) Line(p + "Minimum", f.Minimum);
  if (!f.Maximum.empty()) Line(p + "Maximum", f.Maximum);
}

void IndexLines(std::size_t Pos, const rovida::TIndexDefinition& d) {
  const std::string p = "Index." + std::to_string(Pos) + ".";
  Line(p + "Name", d.IndexName);
  Line(p + "KeySize", static_cast<long long>(d.KeySize));
  Flag(p + "Unique", d.KeyUnique);
  Flag(p + "CaseInsensitive", d.KeyCaseInsensitive);
  Flag(p + "Descending", d.KeyDescending);
  Line(p + "Compression", static_cast<long long>(d.KeyCompressionType));
  std::string fields;
  for (std::size_t i = 0; i < d.KeyFieldCount; ++i)
    fields += (i == 0 ? "" : ",") + std::to_string(d.KeyFields[i]);
  Line(p + "KeyFields", fields);
}

// The server's description of the table, as its cursor opened it.
int HeaderRemote(const TRemoteOptions& Remote, const std::string& Table) {
  TRemoteTarget target(Remote);
  rovida::TRemoteCursor cursor(target.Database());
  cursor.Open(Table);
  const rovida::TRemoteTableInfo& info = cursor.Info();
  DataHeaderLines(info.Header);
  IndexHeaderLines(info.IndexHeader);
  BlobHeaderLines(info.BlobHeader);
  for (const rovida::TFieldDefinition& field : info.Fields) FieldLines(field);
  for (std::size_t pos = 0; pos < info.Indexes.size(); ++pos) IndexLines(pos, info.Indexes[pos]);
  return 0;
}

}  // namespace

int RunHeader(TCommandArgs all_args) {
  std::optional<TRemoteOptions> remote;
  std::vector<char*> rest;
  const bool remote_valid = TakeRemoteOptions(all_args, remote, rest);
  const TCommandArgs args(rest.data(), rest.size());
  if (!remote_valid || args.size() != 2) {
    std::fprintf(stderr, "usage: rovida header DIR TABLE\n");
    return 2;
  }
  if (remote) return HeaderRemote(*remote, args[1]);
  TOpenTable table(args[0], args[1], false);
  rovida::TDataCursor& cursor = table.Cursor();
  rovida::TDataTable& data = *cursor.DataTable();
  rovida::TDataHeader data_header;
  data.GetDataHeader(data_header);
  rovida::TIndexHeader index_header;
  data.GetIndexHeader(index_header);
  rovida::TBlobHeader blob_header;
  data.GetBlobHeader(blob_header);
  DataHeaderLines(data_header);
  IndexHeaderLines(index_header);
  BlobHeaderLines(blob_header);
  for (std::uint16_t pos = 1; pos <= cursor.FieldCount(); ++pos)
    FieldLines(*cursor.GetFieldDefinitionByPos(pos));
  for (std::uint8_t pos = 0; pos <= cursor.IndexCount(); ++pos)
    IndexLines(pos, *cursor.GetIndexDefinition(pos));
  return 0;
}

}  // namespace rovida_tool
