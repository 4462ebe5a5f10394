// Typed constants are read-only.
program read_only_constants;
const
  Limit: Integer = 5;
begin
  Limit := 6;
end.
// expect-error: 6:3 Left side cannot be assigned to
