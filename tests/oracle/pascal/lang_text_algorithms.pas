{ Text handling as report scripts do it: splitting on a separator, padding columns, palindromes, counts. }
program lang_text_algorithms;
uses SysUtils;
var
  parts: array of string;
  line: string;
  i: Integer;

procedure Split(const text: string; separator: Char);
var
  start, i: Integer;
begin
  SetLength(parts, 0);
  start := 1;
  for i := 1 to Length(text) + 1 do
    if (i > Length(text)) or (text[i] = separator) then begin
      SetLength(parts, Length(parts) + 1);
      parts[High(parts)] := Copy(text, start, i - start);
      start := i + 1;
    end;
end;

function PadRight(const s: string; width: Integer): string;
begin
  Result := s;
  while Length(Result) < width do Result := Result + ' ';
end;

function PadLeft(const s: string; width: Integer): string;
begin
  Result := s;
  while Length(Result) < width do Result := ' ' + Result;
end;

function IsPalindrome(const s: string): Boolean;
var i, j: Integer;
begin
  i := 1; j := Length(s);
  Result := True;
  while i < j do begin
    if UpCase(s[i]) <> UpCase(s[j]) then begin Result := False; Exit; end;
    Inc(i); Dec(j);
  end;
end;

function CountOf(const sub, s: string): Integer;
var p, offset: Integer;
begin
  Result := 0;
  offset := 1;
  repeat
    p := Pos(sub, Copy(s, offset, Length(s)));
    if p > 0 then begin
      Inc(Result);
      offset := offset + p + Length(sub) - 1;
    end;
  until p = 0;
end;

begin
  Split('HN001;Somchai;42;Bangkok;', ';');
  WriteLn(Length(parts));
  for i := 0 to High(parts) do WriteLn('[', PadRight(parts[i], 8), '][', PadLeft(parts[i], 8), ']');
  WriteLn(IsPalindrome('Racecar'), ' ', IsPalindrome('report'), ' ', IsPalindrome(''));
  line := 'the cat and the hat and the bat';
  WriteLn(CountOf('the', line), ' ', CountOf('at', line), ' ', CountOf('dog', line));
  line := Trim('   ' + UpperCase(parts[1]) + '   ');
  WriteLn(line, ' ', Length(line));
end.
