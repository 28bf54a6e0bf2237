// The configuration file: an 8-byte format version, then the body image
// compressed (zlib, level 9) and enciphered with the configuration
// password's cipher (whole 8-byte blocks; the tail stays plain).
#include <bit>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/base/engine_error.h"
#include "engine/core/base/little_endian.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/server/password_hash.h"
#include "engine/server/server_configuration.h"
#include "engine/wire/connection_cipher.h"

namespace rovida::server {

namespace {

// Saves the server configuration to disk and loads it back. TConfigurationFile turns the settings
// into a flat byte image and back through TImageWriter and TImageReader, with no field tags, so
// Write and Read must go through the fields in the same order. WriteToFile compresses, then
// enciphers, and ReadFile undoes this in reverse. The file lock, password and the dirty and
// keep-backup flags are shared by these methods. New files get this version, and ReadFile refuses
// higher ones; a layout change needs a higher number and a version test in Read.
constexpr std::int64_t kFileVersion = 42900;

// Appends values to the body image.
class TImageWriter {
 public:
  // The type sets the width in the file, so callers name it outright. Int<std::uint16_t>(300)
  // appends the bytes 2C 01.
  template <class T>
  void Int(T Value) {
    std::uint8_t b[sizeof(T)];
    PutLittleEndian<T>(b, Value);
    FBytes.insert(FBytes.end(), b, b + sizeof(T));
  }
  // Stores the exact bit pattern as eight bytes, so a date or time comes back unchanged, without
  // rounding.
  void Double(double Value) { Int<std::uint64_t>(std::bit_cast<std::uint64_t>(Value)); }
  void Text(const std::string& Value) {
    // Cut before the length is written, so length and bytes agree and the reader's limit of 255
    // holds. A text of 300 bytes takes 4 + 255 = 259 bytes.
    const std::string s = Value.substr(0, 255);
    Int<std::int32_t>(static_cast<std::int32_t>(s.size()));
    FBytes.insert(FBytes.end(), s.begin(), s.end());
  }
  std::vector<std::uint8_t>& Bytes() { return FBytes; }

 private:
  std::vector<std::uint8_t> FBytes;
};

// Reads values of the body image; running past its end, or a string
// longer than 255 bytes, raises.
class TImageReader {
 public:
  // Keeps a reference, not a copy, so the image must live longer than the reader.
  explicit TImageReader(const std::vector<std::uint8_t>& Bytes) : FBytes(Bytes) {}
  template <class T>
  T Int() {
    // Checked before the bytes are touched; the position moves on after the read, so it never
    // passes the end.
    Need(sizeof(T));
    const T v = GetLittleEndian<T>(FBytes.data() + FPos);
    FPos += sizeof(T);
    return v;
  }
  double Double() { return std::bit_cast<double>(Int<std::uint64_t>()); }
  std::string Text() {
    const std::int32_t n = Int<std::int32_t>();
    // The sign is tested before the cast to an unsigned size, where -1 would become a huge number.
    if (n < 0 || n > 255) RaiseError(ROVIDA_UNCOMPRESS);
    Need(static_cast<std::size_t>(n));
    std::string s(reinterpret_cast<const char*>(FBytes.data() + FPos), static_cast<std::size_t>(n));
    FPos += static_cast<std::size_t>(n);
    return s;
  }
  std::int32_t Count() {
    // With 40 bytes left the highest count let through is 40 / 4 + 1 = 11. The bound is coarse; a
    // count that is slightly too high still ends in Need when the bytes run out.
    const std::int32_t n = Int<std::int32_t>();
    // Each entry takes at least four bytes: a count beyond what is left
    // is damage, not a reason to loop for long.
    if (n < 0 || static_cast<std::size_t>(n) > (FBytes.size() - FPos) / 4 + 1) RaiseError(ROVIDA_UNCOMPRESS);
    return n;
  }

 private:
  void Need(std::size_t N) {
    // Compares with what is left rather than adding N to FPos, so nothing can overflow. The
    // subtraction cannot wrap, since FPos never exceeds the size.
    if (FBytes.size() - FPos < N) RaiseError(ROVIDA_UNCOMPRESS);
  }
  const std::vector<std::uint8_t>& FBytes;
  std::size_t FPos = 0;
};

}  // namespace

// The body image, both ways.
class TConfigurationFile {
 public:
  static std::vector<std::uint8_t> Write(const TServerConfiguration& C) {
    TImageWriter w;
    // Each list is written as a count followed by its entries, which is what Count and the loops
    // in Read expect.
    w.Int<std::int32_t>(static_cast<std::int32_t>(C.FAuthorizedAddresses.size()));
    for (const auto& m : C.FAuthorizedAddresses) w.Text(m);
    w.Int<std::int32_t>(static_cast<std::int32_t>(C.FBlockedAddresses.size()));
    for (const auto& m : C.FBlockedAddresses) w.Text(m);
    w.Int<std::uint8_t>(C.FDenyLogins ? 1 : 0);
    w.Int<std::uint16_t>(C.FMaxConnections);
    w.Int<std::uint16_t>(C.FTimeout);
    w.Int<std::uint16_t>(C.FDeadSessionInterval);
    w.Int<std::uint16_t>(C.FDeadSessionExpires);
    w.Int<std::uint16_t>(C.FMaxDeadSessions);
    w.Text(C.FTemporaryDirectory);
    w.Int<std::int32_t>(static_cast<std::int32_t>(C.FUsers.size()));
    // The map key is stored apart from FullName, because Read needs it to file the entry under the
    // same key.
    for (const auto& [name, u] : C.FUsers) {
      w.Text(name);
      w.Text(u.FullName);
      w.Text(u.PasswordHash);
      w.Text(u.Description);
      w.Int<std::uint8_t>(u.Administrator ? 1 : 0);
      w.Int<std::uint16_t>(u.MaxConnections);
    }
    w.Int<std::int32_t>(static_cast<std::int32_t>(C.FDatabases.size()));
    for (const auto& [name, d] : C.FDatabases) {
      w.Text(name);
      w.Text(d.Description);
      w.Text(d.Path);
      // The rights form a counted list inside the database entry, each a name mask and a 32-bit
      // number.
      w.Int<std::int32_t>(static_cast<std::int32_t>(d.AuthorizedUsers.size()));
      for (const auto& [mask, rights] : d.AuthorizedUsers) {
        w.Text(mask);
        w.Int<std::int32_t>(rights);
      }
    }
    w.Int<std::int32_t>(static_cast<std::int32_t>(C.FProcedures.size()));
    for (const auto& [name, p] : C.FProcedures) {
      w.Text(name);
      w.Text(p.Description);
      w.Int<std::int32_t>(static_cast<std::int32_t>(p.AuthorizedUsers.size()));
      for (const auto& [mask, rights] : p.AuthorizedUsers) {
        w.Text(mask);
        w.Int<std::int32_t>(rights);
      }
    }
    w.Int<std::int32_t>(static_cast<std::int32_t>(C.FEvents.size()));
    for (const auto& [name, e] : C.FEvents) {
      const TServerEventInfo& i = e.Info;
      w.Text(name);
      w.Text(i.EventDescription);
      w.Int<std::uint8_t>(i.EventRunType);
      w.Double(i.EventStartDate);
      w.Double(i.EventEndDate);
      w.Double(i.EventStartTime);
      w.Double(i.EventEndTime);
      w.Int<std::uint16_t>(i.EventInterval);
      // The first two day flags are written here and again in the loop below. Read skips these two
      // bytes, so leaving them out would shift all that follows.
      w.Int<std::uint8_t>(i.EventDays[0] ? 1 : 0);
      w.Int<std::uint8_t>(i.EventDays[1] ? 1 : 0);
      for (bool d : i.EventDays) w.Int<std::uint8_t>(d ? 1 : 0);
      w.Int<std::uint8_t>(i.EventDayOfMonth);
      w.Int<std::uint8_t>(i.EventDayOfWeek);
      for (bool m : i.EventMonths) w.Int<std::uint8_t>(m ? 1 : 0);
      w.Double(i.EventLastRun);
    }
    // Bytes returns a reference, so a plain return would copy the image. The writer is local and
    // its buffer can be moved out.
    return std::move(w.Bytes());
  }

  // Expects emptied settings, since it appends to the lists and adds to the maps. Version decides
  // which fields are present. A raise part way leaves the settings half filled.
  static void Read(TServerConfiguration& C, const std::vector<std::uint8_t>& Image, std::int64_t Version) {
    TImageReader r(Image);
    // Count runs once, in the loop's initialiser; the entries follow it directly.
    for (std::int32_t n = r.Count(); n > 0; --n) C.FAuthorizedAddresses.push_back(r.Text());
    for (std::int32_t n = r.Count(); n > 0; --n) C.FBlockedAddresses.push_back(r.Text());
    C.FDenyLogins = r.Int<std::uint8_t>() != 0;
    C.FMaxConnections = r.Int<std::uint16_t>();
    C.FTimeout = r.Int<std::uint16_t>();
    C.FDeadSessionInterval = r.Int<std::uint16_t>();
    C.FDeadSessionExpires = r.Int<std::uint16_t>();
    C.FMaxDeadSessions = r.Int<std::uint16_t>();
    C.FTemporaryDirectory = r.Text();
    for (std::int32_t n = r.Count(); n > 0; --n) {
      const std::string name = r.Text();
      TConfigUser u;
      u.FullName = r.Text();
      u.PasswordHash = r.Text();
      u.Description = r.Text();
      u.Administrator = r.Int<std::uint8_t>() != 0;
      // Older files lack the field, so nothing may be read for it: version 40800 takes 100 and
      // goes straight on to the next user.
      u.MaxConnections = Version >= 40900 ? r.Int<std::uint16_t>() : 100;
      // A password written by an older server in the clear is hashed now.
      if (!IsPasswordHash(u.PasswordHash)) u.PasswordHash = HashPassword(u.PasswordHash);
      C.FUsers[name] = u;
    }
    for (std::int32_t n = r.Count(); n > 0; --n) {
      const std::string name = r.Text();
      TConfigDatabase d;
      // In a file of version 42100 the path follows the name directly and the description stays
      // empty.
      if (Version >= 42200) d.Description = r.Text();
      d.Path = r.Text();
      for (std::int32_t m = r.Count(); m > 0; --m) {
        const std::string mask = r.Text();
        d.AuthorizedUsers[mask] = r.Int<std::int32_t>();
      }
      C.FDatabases[name] = d;
    }
    // The bound is exclusive, unlike the others: a 40400 file has no procedure section and goes
    // straight on to the events, not even holding a zero count.
    if (Version > 40400) {
      for (std::int32_t n = r.Count(); n > 0; --n) {
        const std::string name = r.Text();
        TConfigProcedure p;
        if (Version >= 42300) p.Description = r.Text();
        for (std::int32_t m = r.Count(); m > 0; --m) {
          const std::string mask = r.Text();
          p.AuthorizedUsers[mask] = r.Int<std::int32_t>();
        }
        C.FProcedures[name] = p;
      }
    }
    for (std::int32_t n = r.Count(); n > 0; --n) {
      const std::string name = r.Text();
      TConfigEvent e;
      TServerEventInfo& i = e.Info;
      i.EventDescription = r.Text();
      i.EventRunType = r.Int<std::uint8_t>();
      i.EventStartDate = r.Double();
      i.EventEndDate = r.Double();
      i.EventStartTime = r.Double();
      i.EventEndTime = r.Double();
      i.EventInterval = r.Int<std::uint16_t>();
      r.Int<std::uint16_t>();  // the first two day flags once more
      for (bool& d : i.EventDays) d = r.Int<std::uint8_t>() != 0;
      i.EventDayOfMonth = r.Int<std::uint8_t>();
      i.EventDayOfWeek = r.Int<std::uint8_t>();
      for (bool& m : i.EventMonths) m = r.Int<std::uint8_t>() != 0;
      i.EventLastRun = r.Double();
      C.FEvents[name] = e;
    }
  }
};

void TServerConfiguration::SetFileName(const std::string& FileName) {
  std::lock_guard<std::recursive_mutex> lock(FSection);
  std::filesystem::path path = FileName.empty() ? std::string("dbsrvr") : FileName;
  // The extension is appended, not exchanged: "main" gives "main.scf" and "main.cfg" gives
  // "main.cfg.scf". An empty name gives "dbsrvr.scf".
  if (path.extension() != ".scf") path += ".scf";
  FFileName = path.string();
}

void TServerConfiguration::ChangePassword(const std::string& Password) {
  std::lock_guard<std::recursive_mutex> lock(FSection);
  // Used by the next ReadFile or WriteToFile; the file on disk is not rewritten here.
  FPassword = Password;
}

bool TServerConfiguration::FileExists() const {
  // With an error code the test does not throw; a path that cannot be examined counts as no file.
  std::error_code ec;
  return std::filesystem::is_regular_file(FFileName, ec);
}

void TServerConfiguration::ReadFile(const std::string& FileName) {
  // A file that cannot be opened leaves the stream failed and raises below, which is how a missing
  // backup is noticed.
  std::ifstream in(FileName, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) RaiseError(ROVIDA_UNCOMPRESS);
  // The version alone takes eight bytes, and reading it from less would run past the buffer.
  if (bytes.size() < 8) RaiseError(ROVIDA_UNCOMPRESS);
  const std::int64_t version = GetLittleEndian<std::int64_t>(bytes.data());
  // Files of the old unenciphered layout (before 4.00) are not read.
  if (version < 40000 || version > kFileVersion) RaiseError(ROVIDA_UNCOMPRESS);
  std::vector<std::uint8_t> body(bytes.begin() + 8, bytes.end());
  wire::TConnectionCipher(FPassword).Decrypt(body.data(), static_cast<std::int32_t>(body.size()));
  TEngineBuffer plain;
  std::int32_t plainSize = 0;
  GetDataEngine().Decompress(body.data(), static_cast<std::int32_t>(body.size()), plain, plainSize);
  const std::vector<std::uint8_t> image(plain.get(), plain.get() + plainSize);
  // Comes after decompression, so a failure up to there leaves the settings as they were. It must
  // precede Read, which adds to what it finds.
  ResetSettings();
  TConfigurationFile::Read(*this, image, version);
}

std::string TServerConfiguration::BackupFileName() const {
  std::filesystem::path backup = FFileName;
  backup.replace_extension(".scb");
  return backup.string();
}

void TServerConfiguration::ReadFromFile(bool Strict) {
  std::lock_guard<std::recursive_mutex> lock(FSection);
  // Cleared for each load; it is set again below if the settings come from the backup.
  FKeepBackup = false;
  // With no file the current settings stay, and the backup is not tried.
  if (!FileExists()) {
    FIsDirty = false;
    return;
  }
  try {
    ReadFile(FFileName);
  } catch (const std::exception&) {
    // The copy kept before the last write: a damaged file costs at most
    // that write. The damaged file is left as it is until the next change
    // replaces it, and it never replaces the good copy.
    try {
      ReadFile(BackupFileName());
      // Tells WriteToFile not to copy the damaged main file over the backup just used.
      FKeepBackup = true;
      if (FLog) FLog(1, "Configuration file corrupted or invalid, server starting using the backup configuration file");
      FIsDirty = false;
      return;
    } catch (const std::exception&) {
    }
    // A server that refuses to start says so rather than promising defaults.
    if (Strict) {
      if (FLog) FLog(2, "Configuration file corrupted or invalid, server not started");
      ErrorContext context;
      std::error_code ec;
      context.message = "The configuration file " + FFileName + " is damaged or enciphered with another password";
      // Reaching this point means that reading the backup failed too; it is mentioned if there is
      // one.
      if (std::filesystem::exists(BackupFileName(), ec)) context.message += ", and so is its backup";
      RaiseError(ROVIDA_REMOTEUNKNOWN, context);
    }
    if (FLog) FLog(2, "Configuration file corrupted or invalid, server starting using default settings");
    // A failed Read may have left part of the settings behind, so they are cleared before the
    // defaults apply.
    ResetSettings();
    FAuthorizedAddresses.push_back("*");
  }
  FIsDirty = false;
}

void TServerConfiguration::WriteToFile() {
  std::lock_guard<std::recursive_mutex> lock(FSection);
  // Does nothing unless a change is pending. Errors below are logged and not passed on, and
  // FIsDirty stays set, so a later call tries again.
  if (!FIsDirty || FFileName.empty()) return;
  try {
    std::error_code ec;
    // The present file becomes the backup before it is replaced. If the copy fails it throws, and
    // the present file stays.
    if (!FKeepBackup && std::filesystem::exists(FFileName, ec))
      std::filesystem::copy_file(FFileName, BackupFileName(), std::filesystem::copy_options::overwrite_existing);
    const std::vector<std::uint8_t> image = TConfigurationFile::Write(*this);
    TEngineBuffer compressed;
    std::int32_t compressedSize = 0;
    GetDataEngine().Compress(image.data(), static_cast<std::int32_t>(image.size()), 9, compressed, compressedSize);
    // Enciphers in place without changing the size, after compression, as ReadFile deciphers
    // first.
    wire::TConnectionCipher(FPassword).Encrypt(compressed.get(), compressedSize);
    // Written beside the file and moved over it, so that a failed write
    // never leaves half a configuration behind.
    const std::string temporary = FFileName + ".tmp";
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      std::uint8_t version[8];
      PutLittleEndian<std::int64_t>(version, kFileVersion);
      out.write(reinterpret_cast<const char*>(version), 8);
      out.write(reinterpret_cast<const char*>(compressed.get()), compressedSize);
      // Buffered output may fail as late as here, so the stream is tested after flushing. The
      // enclosing block closes the file before it is renamed.
      out.flush();
      if (!out) throw std::runtime_error("cannot write " + temporary);
    }
    // Set on the temporary file, so the rights are in place before it gets its final name. A
    // failure goes to ec and does not stop the save.
    std::filesystem::permissions(temporary, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 ec);
    std::filesystem::rename(temporary, FFileName);
    // Reached after the rename has succeeded. The main file is then sound again, so the next write
    // may back it up.
    FIsDirty = false;
    FKeepBackup = false;
  } catch (const std::exception& e) {
    if (FLog) FLog(2, std::string("Server could not save configuration file to disk - ") + e.what());
  }
}

}  // namespace rovida::server
