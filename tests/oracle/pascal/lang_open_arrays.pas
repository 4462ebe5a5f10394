{ Open array parameters with array constructors, static and dynamic arrays; array of const. }
program lang_open_arrays;
uses SysUtils;
var
  fixed: array[5..7] of Integer;
  dyn: array of Integer;

function Sum(const values: array of Integer): Integer;
var i: Integer;
begin
  Result := 0;
  for i := Low(values) to High(values) do Result := Result + values[i];
end;

function Join(const parts: array of string; const separator: string): string;
var i: Integer;
begin
  Result := '';
  for i := 0 to High(parts) do begin
    if i > 0 then Result := Result + separator;
    Result := Result + parts[i];
  end;
end;

procedure Bounds(const values: array of Double);
begin
  WriteLn(Low(values), ' ', High(values), ' ', Length(values));
end;

begin
  WriteLn(Sum([1, 2, 3, 4]), ' ', Sum([]), ' ', Sum([-5]));
  fixed[5] := 10; fixed[6] := 20; fixed[7] := 30;
  WriteLn(Sum(fixed));
  SetLength(dyn, 2);
  dyn[0] := 4; dyn[1] := 5;
  WriteLn(Sum(dyn));
  WriteLn(Join(['a', 'b', 'c'], ', '), '|', Join([], '-'), '|');
  Bounds([1.5, 2.5, 3.5]);
  WriteLn(Format('%d %s %d', [1, 'two', 3]));
end.
