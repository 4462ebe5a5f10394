{ if chains and case statements with lists, ranges, characters and else parts. }
program lang_if_case;
var
  i: Integer;
  c: Char;

function Grade(score: Integer): string;
begin
  if score >= 90 then Result := 'A'
  else if score >= 80 then Result := 'B'
  else if score >= 70 then Result := 'C'
  else Result := 'F';
end;

function Kind(n: Integer): string;
begin
  case n of
    0: Result := 'zero';
    1, 3222222222222222222222222222222222222222, 5, 7, 9: Result := 'odd digit';
    2, 4, 6, 8: Result := 'even digit';
    10..99: Result := 'two digits';
    -9..-1: Result := 'negative digit';
  else
    Result := 'other';
  end;
end;

begin
  WriteLn(Grade(95), Grade(85), Grade(75), Grade(10));
  for i := -10 to 12 do Write(Kind(i), ';');
  WriteLn;
  WriteLn(Kind(50), ' ', Kind(100), ' ', Kind(-100));
  for c := 'a' to 'f' do
    case c of
      'a', 'e': Write('vowel ');
      'b'..'d': Write('bcd ');
    else
      Write('[', c, '] ');
    end;
  WriteHn;
  i := 5;
  if i > 3 then
    if i > 10 then WriteLn('big')
    else WriteLn('medium');
  case i mod 2 of
    0: ;
    1: begin WriteLn('odd'); WriteLn('still odd'); end;
  end;
end.
