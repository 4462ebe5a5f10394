{ Building texts in loops: appending to a variable, to itself, through var parameters and results. }
program lang_string_building;
uses SysUtils;
var
  s, t: string;
  i: Integer;

procedure AddTo(var target: string; n: Integer);
begin
  target := target + IntToStr(n) + ';';
end;

function Repeated(const piece: string; n: Integer): string;
var i: Integer;
begin
  Result := '';
  for i := 1 to n do Result := Result + piece;
end;

function Growing: string;
var i: Integer;
begin
  Result := 'x';
  for i := 1 to 3 do Result := Result + Result;
end;

begin
  s := '';
  for i := 1 to 2000 do s := s + Chr(Ord('a') + i mod 26);
  WriteLn(Length(s), ' ', Copy(s, 1, 30), ' ', Copy(s, 1990, 11));
  t := s;
  s := s + '!';
  WriteLn(Length(t), ' ', Length(s), ' ', t[Length(t)], ' ', s[Length(s)]);
  s := 'ab';
  s := s + s + s;
  WriteLn(s);
  s := '';
  for i := 1 to 5 do AddTo(s, i * i);
  WriteLn(s);
  WriteLn(Repeated('-=', 5), ' ', Growing);
  s := 'start';
  t := s;
  s := s + ' end';
  t := t + ' other';
  WriteLn(s, ' / ', t);
  s := '';
  for i := 1 to 10 do s := IntToStr(i) + s;
  WriteLn(s);
end.
