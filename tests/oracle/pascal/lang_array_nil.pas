{ An empty dynamic array equals nil however it became empty; SetLength of a string below zero. }
program lang_array_nil;
var
  A, B: array of Integer;
  S: string;
begin
  WriteLn(A = nil, ' ', Length(A));
  SetLength(A, 3);
  WriteLn(A = nil, ' ', A <> nil);
  SetLength(A, 0);
  WriteLn(A = nil, ' ', Length(A));
  SetLength(B, 2);
  B := nil;
  WriteLn(B = nil, ' ', Length(B), ' ', High(B));
  S := 'abc';
  SetLength(S, -5);
  WriteLn('[', S, '] ', Length(S));
end.
