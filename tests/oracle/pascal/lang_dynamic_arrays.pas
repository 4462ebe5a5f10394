{ Dynamic arrays: SetLength keeps elements, Length and High, shared references, Copy, arrays of arrays. }
program lang_dynamic_arrays;
type
  TInts = array of Integer;
var
  a, b: TInts;
  m: array of array of Integer;
  words: array of string;
  i, j: Integer;

function Range(n: Integer): TInts;
var i: Integer;
begin
  SetLength(Result, n);
  for i := 0 to n - 1 do Result[i] := i + 1;
end;

function Total(const values: TInts): Integer;
var i: Integer;
begin
  Result := 0;
  for i := 0 to High(values) do Result := Result + values[i];
end;

begin
  WriteLn(Length(a), ' ', High(a));
  SetLength(a, 3);
  WriteLn(Length(a), ' ', a[0], a[1], a[2]);
  a[0] := 7; a[1] := 8; a[2] := 9;
  SetLength(a, 5);
  WriteLn(a[0], a[1], a[2], a[3], a[4]);
  b := a;
  b[0] := 100;
  WriteLn(a[0], ' ', b[0]);
  b := Copy(a, 1, 2);
  b[0] := -1;
  WriteLn(a[1], ' ', b[0], ' ', Length(b));
  SetLength(a, 2);
  WriteLn(Length(a), ' ', Total(Range(10)));
  SetLength(m, 3, 4);
  for i := 0 to 2 do
    for j := 0 to 3 do m[i][j] := i * j;
  WriteLn(m[2][3], ' ', Length(m), ' ', Length(m[1]));
  SetLength(m[1], 6);
  WriteLn(Length(m[1]), ' ', Length(m[0]));
  SetLength(words, 2);
  words[0] := 'x';
  words[1] := words[0] + 'y';
  WriteLn(words[0], words[1], ' ', Length(words[1]));
  a := nil;
  WriteLn(Length(a));
end.
