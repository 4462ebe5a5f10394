{ Open-array parameters by value, const and var, with static and dynamic actuals, and Slice. }
program lang_open_array_params;
type
  TInts = array of Integer;
var
  fixed: array[1..5] of Integer;
  dyn: TInts;
  i: Integer;

procedure Bump(var A: array of Integer);
var i: Integer;
begin
  for i := Low(A) to High(A) do A[i] := A[i] + 10;
end;

function Sum(const A: array of Integer): Integer;
var i: Integer;
begin
  Result := 0;
  for i := 0 to High(A) do Result := Result + A[i];
end;

function Describe(A: array of Integer): string;
var i: Integer;
begin
  A[0] := -1;
  Result := '';
  for i := Low(A) to High(A) do Result := Result + Chr(48 + (A[i] mod 10 + 10) mod 10);
end;

function Count(const A: array of string): Integer;
begin
  Result := Length(A);
end;

begin
  for i := 1 to 5 do fixed[i] := i;
  Bump(fixed);
  WriteLn(fixed[1], ' ', fixed[5]);
  SetLength(dyn, 3);
  dyn[0] := 1; dyn[1] := 2; dyn[2] := 3;
  Bump(dyn);
  WriteLn(dyn[0], ' ', dyn[2], ' ', Sum(dyn), ' ', Sum(fixed));
  WriteLn(Sum(Slice(fixed, 2)), ' ', Sum(Slice(dyn, 1)));
  Bump(Slice(fixed, 3));
  WriteLn(fixed[1], ' ', fixed[3], ' ', fixed[4]);
  WriteLn(Count(['a', 'b']), ' ', Count([]));
  WriteLn(Low(dyn), ' ', High(dyn), ' ', Length(fixed));
end.
