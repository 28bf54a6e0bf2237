// Files of the operating-system layer. Failures never raise: they come back
// as -1 handles, -1 counts, false or -1, with the errno value kept as the
// thread's last error for MapOSError.
//
// Share modes are kept the way the engine expects them: an exclusive opener
// holds the file alone and a shared opener refuses no other shared opener,
// between handles of one process as between processes. A file that someone
// holds open cannot be deleted or renamed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rovida {

// A file handle: positive while open, -1 when an open or create failed.
using TFileHandle = std::int32_t;
inline constexpr TFileHandle kInvalidFileHandle = -1;

// Seek origins.
inline constexpr int kSeekFromStart = 0;
inline constexpr int kSeekFromCurrent = 1;
inline constexpr int kSeekFromEnd = 2;

// Opens an existing file for reading, or for reading and writing. An
// exclusive open fails while another handle has the file open, a shared one
// while an exclusive handle has it (both with the share-violation error).
// Hidden has no meaning here.
TFileHandle OpenPhysicalFile(std::string_view name, bool read_only, bool exclusive,
                             bool temporary, bool hidden);
// Creates the file for reading and writing, held exclusively until closed.
// An existing file is emptied, unless the file is temporary: a temporary
// file is made only when the name is free, so it is never someone else's.
TFileHandle CreatePhysicalFile(std::string_view name, bool temporary, bool hidden);
bool ClosePhysicalFile(TFileHandle handle);
// Both fail while any handle has the file open; a rename never replaces an
// existing file.
bool DeletePhysicalFile(std::string_view name);
bool RenamePhysicalFile(std::string_view old_name, std::string_view new_name);
// A file of a free name, made and held exclusively in one open, for a file
// that only its maker writes and then removes (a commit's journal).
TFileHandle CreateOwnPhysicalFile(std::string_view name);
// Removes the name of a file that the caller's handle holds exclusively;
// the handle stays open until closed.
bool DeleteHeldPhysicalFile(std::string_view name);
// Renames a file that the caller's handle holds exclusively, never over an
// existing file; the handle stays open on it.
bool RenameHeldPhysicalFile(std::string_view old_name, std::string_view new_name);

// The new position, -1 when the seek failed.
std::int64_t SeekPhysicalFile(TFileHandle handle, std::int64_t position, int from);
// Bytes read at the current position (fewer only at the end), -1 on failure.
std::int32_t ReadPhysicalFile(TFileHandle handle, void* buffer, std::int32_t count);
// Bytes written at the current position, -1 on failure.
std::int32_t WritePhysicalFile(TFileHandle handle, const void* buffer, std::int32_t count);
// Bytes read at Offset (fewer only at the end), -1 on failure; the file
// pointer stays where it was.
std::int32_t ReadPhysicalFileAt(TFileHandle handle, std::int64_t offset, void* buffer,
                                std::int32_t count);
// The file's size as the system holds it now, -1 on failure; the file
// pointer stays where it was.
std::int64_t PhysicalFileSize(TFileHandle handle);
// The most bytes the engine hands the system in one write of a journal or
// of a table's blocks. A call of a megabyte or more into new file pages
// takes them in large pieces of memory, which ran up to twenty times
// slower than the same bytes written a quarter of a megabyte a call.
inline constexpr std::size_t kMostBytesAWrite = 256 << 10;
// Bytes written at Offset, -1 on failure; the file pointer stays.
std::int32_t WritePhysicalFileAt(TFileHandle handle, std::int64_t offset, const void* buffer,
                                 std::int32_t count);
// Bytes from several places, written one after the other from Offset.
struct TWriteSlice {
  const void* Bytes = nullptr;
  std::size_t Count = 0;
};
// The most slices one system call takes.
inline constexpr std::size_t kMaxWriteSlices = 1024;
// Writes every slice (at most kMaxWriteSlices) in one call to the system,
// more only when it takes fewer bytes; false on failure.
bool WritePhysicalFileSlicesAt(TFileHandle handle, std::int64_t offset, const TWriteSlice* slices,
                               std::size_t count);
// Asks the system to set aside disk blocks for Count bytes from Offset,
// leaving the file's size as it is: one call, where writing past the end
// makes it find room for every page in turn. Nothing fails if it cannot.
void ReservePhysicalFileSpace(TFileHandle handle, std::int64_t offset, std::int64_t count) noexcept;
// Ends the file at the current position.
bool TruncatePhysicalFile(TFileHandle handle);
// Ends the file at Size.
bool TruncatePhysicalFileAt(TFileHandle handle, std::int64_t size);
// Makes the file's bytes and size durable (its time stamps may follow later).
bool FlushPhysicalFile(TFileHandle handle);
// Sets the system writing the file's changed bytes to disk without waiting:
// flushes of several files that follow then wait for the disk together.
// Nothing is promised until FlushPhysicalFile; an invalid handle is let be.
void StartFlushingPhysicalFile(TFileHandle handle) noexcept;
// Makes the folder's list of names durable: a file created or removed in it
// survives a power loss only once the folder is flushed.
bool FlushPhysicalFolder(std::string_view folder);

// 1 when the file carries no write permission, 0 when it does; -1 when it
// does not exist, with the last error set so that MapOSError gives 11010.
int IsPhysicalFileReadOnly(std::string_view name);
// Last write time as a DOS date-time in local time (date in the high word);
// -1 when there is no such file, when it is a directory, or when the time
// has no DOS form.
std::int32_t GetPhysicalFileAge(std::string_view name);
bool PhysicalFileExists(std::string_view name);
// Replaces the list with the names (without folder) of the files the mask
// matches ("folder/*.dat"); the letter case of the mask does not matter.
// Directories and hidden files are left out. Without extensions each name is
// cut before its last ".". Names come sorted by CompareShortText.
void ListPhysicalFiles(std::vector<std::string>& strings, std::string_view mask,
                       bool with_extension);

}  // namespace rovida
